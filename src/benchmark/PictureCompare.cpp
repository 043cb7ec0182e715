#include "benchmark/PictureCompare.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace zentra::benchmark {
namespace {

bool SameSize(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

bool Near(const unsigned char* a, const unsigned char* b, int tolerance) {
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
           std::abs(a[2] - b[2]) <= tolerance;
}

std::string OneDecimal(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::vector<PicturePart> LabelPictureParts(const wxImage& background, const wxImage& scene, const wxImage& frame,
                                           int tolerance) {
    if (!SameSize(background, scene) || !SameSize(scene, frame)) {
        return {};
    }
    const std::size_t count = static_cast<std::size_t>(frame.GetWidth()) * static_cast<std::size_t>(frame.GetHeight());
    std::vector<PicturePart> parts(count, PicturePart::kBackground);
    const unsigned char* b = background.GetData();
    const unsigned char* s = scene.GetData();
    const unsigned char* f = frame.GetData();
    for (std::size_t i = 0; i < count; ++i) {
        if (!Near(s + 3 * i, f + 3 * i, tolerance)) {
            parts[i] = PicturePart::kTriad;
        } else if (!Near(b + 3 * i, s + 3 * i, tolerance)) {
            parts[i] = PicturePart::kScene;
        }
    }
    return parts;
}

double PictureComparison::MatchPercent() const {
    return pixels > 0 ? 100.0 * static_cast<double>(matching) / static_cast<double>(pixels) : 0.0;
}

PictureComparison ComparePictures(const wxImage& tested, const wxImage& reference,
                                  const std::vector<PicturePart>& parts, int tolerance) {
    PictureComparison result;
    if (!reference.IsOk()) {
        return result;
    }
    const std::size_t count =
        static_cast<std::size_t>(reference.GetWidth()) * static_cast<std::size_t>(reference.GetHeight());
    result.pixels = static_cast<long>(count);
    const bool labelled = parts.size() == count;
    const auto partOf = [&](std::size_t i) { return labelled ? static_cast<int>(parts[i]) : 0; };
    if (!SameSize(tested, reference)) {
        for (std::size_t i = 0; i < count; ++i) {
            ++result.differing[partOf(i)];
        }
        return result;
    }
    const unsigned char* t = tested.GetData();
    const unsigned char* r = reference.GetData();
    for (std::size_t i = 0; i < count; ++i) {
        if (Near(t + 3 * i, r + 3 * i, tolerance)) {
            ++result.matching;
        } else {
            ++result.differing[partOf(i)];
        }
    }
    return result;
}

const char* PicturePartName(PicturePart part) {
    switch (part) {
        case PicturePart::kBackground:
            return "background";
        case PicturePart::kScene:
            return "scene";
        case PicturePart::kTriad:
            return "triad";
    }
    return "?";
}

std::string DescribeDifferences(const PictureComparison& comparison) {
    int order[kPicturePartCount] = {0, 1, 2};
    std::stable_sort(std::begin(order), std::end(order),
                     [&](int a, int b) { return comparison.differing[a] > comparison.differing[b]; });
    std::string text;
    for (const int part : order) {
        if (comparison.differing[part] == 0 || comparison.pixels == 0) {
            continue;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += std::string(PicturePartName(static_cast<PicturePart>(part))) + " " +
                OneDecimal(100.0 * static_cast<double>(comparison.differing[part]) /
                           static_cast<double>(comparison.pixels)) +
                " %";
    }
    return text;
}

}  // namespace zentra::benchmark
