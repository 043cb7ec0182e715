/*
 * Sorts the pixels of a reference picture into parts or objects, counts how many of them a tested
 * picture matches, and turns the counts into percentages, a text or a picture. LabelPictureParts
 * comes first: its parts go to ComparePictures and to the two functions that make object labels.
 * CompareObjects and DifferencePicture take those labels and share ObjectPixelMatches, so given
 * the same tolerance and rules a pixel counted as matching is a faded one in the picture. Parts,
 * labels and pixels share one index, y * width + x, with the colour at three times that index.
 */
#include "benchmark/PictureCompare.h"

#include "render/TestScene.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace zentra::benchmark {
namespace {

// False when either image is invalid, even if both are, so after a true result the callers may
// read the data of both.
bool SameSize(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// Each channel is held to the limit on its own and the limit is included: at tolerance 8, 100
// matches 108 but not 109, and a pixel that is 8 off in all three channels still matches.
bool Near(const unsigned char* a, const unsigned char* b, int tolerance) {
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
           std::abs(a[2] - b[2]) <= tolerance;
}

// std::to_chars ignores the locale, so the decimal sign is a point everywhere. It writes no
// terminating null, hence the length from result.ptr. The buffer easily holds the percentages
// passed here, at most "100.0".
std::string OneDecimal(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::vector<PicturePart> LabelPictureParts(const wxImage& background, const wxImage& scene, const wxImage& frame,
                                           int tolerance) {
    // The empty list is a result the callers can pass on: ComparePictures then counts every pixel
    // as background, and LabelPictureObjects gives an empty list in turn.
    if (!SameSize(background, scene) || !SameSize(scene, frame)) {
        return {};
    }
    const std::size_t count = static_cast<std::size_t>(frame.GetWidth()) * static_cast<std::size_t>(frame.GetHeight());
    std::vector<PicturePart> parts(count, PicturePart::kBackground);
    const unsigned char* b = background.GetData();
    const unsigned char* s = scene.GetData();
    const unsigned char* f = frame.GetData();
    for (std::size_t i = 0; i < count; ++i) {
        // Each step is compared with the one just before it. With grey levels 50 after the
        // background, 200 after the scene and 205 with the triad, the last change of 5 is within a
        // tolerance of 8, so the pixel is not the triad's, and the change of 150 makes it the
        // scene's.
        if (!Near(s + 3 * i, f + 3 * i, tolerance)) {
            parts[i] = PicturePart::kTriad;
        } else if (!Near(b + 3 * i, s + 3 * i, tolerance)) {
            parts[i] = PicturePart::kScene;
        }
    }
    return parts;
}

// No pixels gives 0 here, so a comparison without a usable reference stays below any positive
// threshold. ObjectMatch::MatchPercent gives 100 in that case.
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
    // Parts of another length cannot be indexed by pixel, so they are ignored and the differences
    // all go to entry 0, the background.
    const bool labelled = parts.size() == count;
    const auto partOf = [&](std::size_t i) { return labelled ? static_cast<int>(parts[i]) : 0; };
    // The loop keeps the rule that pixels equals matching plus the sum of differing, so
    // DescribeDifferences still gives true shares when the sizes differ.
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

const std::vector<PictureObjectRule>& TestScenePictureObjects() {
    // Built once, on the first call. The list lives until the program ends, which the name
    // pointers that CompareObjects copies into its results and the returned reference rely on.
    static const std::vector<PictureObjectRule> rules = [] {
        std::vector<PictureObjectRule> list = {{"background", false, 97.0}, {"axis triad", false, 85.0}};
        // Label 2 is scene object 0 and label 9 is object 7, the inverse of the sum in
        // LabelPictureObjects. An object numbered 8 or more would get a label beyond this list and
        // be counted as background until kPictureObjectCount is raised; DifferenceColour's table
        // needs a row for it too.
        for (int label = 2; label < kPictureObjectCount; ++label) {
            const auto object = static_cast<render::SceneObject>(label - 2);
            const bool thin = object == render::SceneObject::kPoints || object == render::SceneObject::kWireSphere ||
                              object == render::SceneObject::kOutline || object == render::SceneObject::kDiagonals;
            list.push_back({render::SceneObjectName(object), thin, thin ? 85.0 : 90.0});
        }
        return list;
    }();
    return rules;
}

const std::vector<PictureObjectRule>& ModelPictureObjects() {
    // The model's faces as one solid object: a lost face list leaves its pixels background, a lost
    // or misplaced part of it leaves a share of them wrong. Its edges are a few of the model's
    // pixels (2 to 5 % of a box's, a cylinder's or a stepped block's), too few for the faces'
    // threshold to see them lost, so they are judged as a thin object of their own, by coverage
    // one pixel away as the scene's lines.
    static const std::vector<PictureObjectRule> rules = {
        {"background", false, 97.0}, {"axis triad", false, 85.0}, {"model", false, 90.0}, {"model edges", true, 85.0}};
    return rules;
}

std::vector<unsigned char> LabelModelPictureObjects(const std::vector<PicturePart>& parts, const wxImage& faces,
                                                    const wxImage& scene, int tolerance) {
    // Without a faces picture of the right size the edges cannot be told from the faces: every
    // scene pixel then gets label 2, and the edges, with no pixels, are not judged.
    const bool stepped = SameSize(faces, scene) &&
                         parts.size() == static_cast<std::size_t>(scene.GetWidth()) * static_cast<std::size_t>(scene.GetHeight());
    std::vector<unsigned char> labels(parts.size(), 0);
    const unsigned char* f = stepped ? faces.GetData() : nullptr;
    const unsigned char* s = stepped ? scene.GetData() : nullptr;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == PicturePart::kTriad) {
            labels[i] = 1;
        } else if (parts[i] == PicturePart::kScene) {
            // A line that runs outside the faces also changes the picture and gets label 3. A line
            // whose colour is within the tolerance of the face under it keeps label 2.
            labels[i] = stepped && !Near(f + 3 * i, s + 3 * i, tolerance) ? 3 : 2;
        }
    }
    return labels;
}

std::vector<unsigned char> LabelPictureObjects(const std::vector<PicturePart>& parts, const wxImage& ids) {
    if (!ids.IsOk() || parts.size() != static_cast<std::size_t>(ids.GetWidth()) * static_cast<std::size_t>(ids.GetHeight())) {
        return {};
    }
    std::vector<unsigned char> labels(parts.size(), 0);
    const unsigned char* id = ids.GetData();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        render::SceneObject object;
        // The triad is tested first, so an object behind it loses those pixels. The scene part is
        // not consulted: an object whose colour is close to the background still gets its label
        // from its id colour, and a scene pixel without a known id colour stays background.
        // `object` has no value until SceneObjectOfIdColour returns true.
        if (parts[i] == PicturePart::kTriad) {
            labels[i] = 1;
        } else if (render::SceneObjectOfIdColour(id + 3 * i, &object)) {
            labels[i] = static_cast<unsigned char>(2 + static_cast<int>(object));
        }
    }
    return labels;
}

// An object with no pixels in the reference, such as one fully hidden, has nothing to get wrong
// and so counts as 100.
double ObjectMatch::MatchPercent() const {
    return pixels > 0 ? 100.0 * static_cast<double>(matching) / static_cast<double>(pixels) : 100.0;
}

namespace {

// Whether the tested picture `t` matches the reference `r` at (x, y) by the rule of CompareObjects:
// its own colour there, or on a thin object or an object's edge, the colour one pixel away.
bool ObjectPixelMatches(const unsigned char* t, const unsigned char* r, const std::vector<unsigned char>& labels,
                        int width, int height, int x, int y, int tolerance, const std::vector<PictureObjectRule>& rules) {
    const auto at = [&](int px, int py) {
        return static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px);
    };
    const std::size_t i = at(x, y);
    if (Near(t + 3 * i, r + 3 * i, tolerance)) {
        return true;
    }
    // One pixel away: on thin objects everywhere, on the others at their edges.
    const int label = labels[i] < rules.size() ? labels[i] : 0;  // beyond the rules: background
    bool edge = rules[static_cast<std::size_t>(label)].thin;
    // A pixel is on an edge when one of its eight neighbours has another label; the border of the
    // picture alone does not make an edge. For a thin object `edge` is already true and the search
    // is skipped.
    for (int dy = -1; dy <= 1 && !edge; ++dy) {
        for (int dx = -1; dx <= 1 && !edge; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            // The bounds are tested before at() is called, because a negative coordinate would
            // turn into a huge index.
            edge = nx >= 0 && ny >= 0 && nx < width && ny < height && labels[at(nx, ny)] != labels[i];
        }
    }
    if (!edge) {
        return false;
    }
    // Looks for the reference's colour around the same place in the tested picture. If a vertical
    // line one pixel wide stands at x = 10 in the reference and at x = 11 in the tested picture,
    // pixel 10 finds its colour at 11, and background pixel 11, an edge beside the line, finds its
    // own at 12. If the line is missing, pixel 10 finds nothing and fails.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < width && ny < height && Near(t + 3 * at(nx, ny), r + 3 * i, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

// Needs exactly one label per reference pixel, which also turns away the empty list that stands
// for failed labelling.
bool LabelsFit(const wxImage& reference, const std::vector<unsigned char>& labels) {
    return reference.IsOk() &&
           labels.size() == static_cast<std::size_t>(reference.GetWidth()) * static_cast<std::size_t>(reference.GetHeight());
}

}  // namespace

std::vector<ObjectMatch> CompareObjects(const wxImage& tested, const wxImage& reference,
                                        const std::vector<unsigned char>& labels, int tolerance,
                                        const std::vector<PictureObjectRule>& rules) {
    const int count = static_cast<int>(rules.size());
    // Names and thresholds are filled in before the labels are checked, so the caller gets one
    // named entry per rule in any case; labels that do not fit leave the entries with no pixels,
    // that is, not judged.
    std::vector<ObjectMatch> objects(rules.size());
    for (int label = 0; label < count; ++label) {
        objects[static_cast<std::size_t>(label)].name = rules[static_cast<std::size_t>(label)].name;
        objects[static_cast<std::size_t>(label)].thresholdPercent = rules[static_cast<std::size_t>(label)].thresholdPercent;
    }
    if (!LabelsFit(reference, labels)) {
        return objects;
    }
    const int width = reference.GetWidth();
    const int height = reference.GetHeight();
    // With a tested picture of another size the objects' pixels are still counted but none match,
    // so every object large enough to be judged gets 0 %.
    const unsigned char* t = SameSize(tested, reference) ? tested.GetData() : nullptr;
    const unsigned char* r = reference.GetData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            // The same fallback as in ObjectPixelMatches, so a pixel is counted under the object
            // whose rule it was matched by. It needs at least one rule in the list.
            const int label = labels[i] < count ? labels[i] : 0;
            ObjectMatch& object = objects[static_cast<std::size_t>(label)];
            ++object.pixels;
            if (t != nullptr && ObjectPixelMatches(t, r, labels, width, height, x, y, tolerance, rules)) {
                ++object.matching;
            }
        }
    }
    return objects;
}

void DifferenceColour(int label, unsigned char rgb[3]) {
    // In label order: background, axis triad, then the scene's objects as render::SceneObject lists
    // them. Saturated and far apart, so that each stands out against the others and the grey.
    static constexpr unsigned char kColours[kPictureObjectCount][3] = {
        {0, 0, 0},        // background: black
        {240, 50, 230},   // axis triad: magenta
        {230, 25, 75},    // sphere A: red
        {67, 99, 216},    // sphere B: blue
        {60, 180, 75},    // cube A: green
        {245, 130, 49},   // translucent cube: orange
        {145, 30, 180},   // points: purple
        {0, 128, 128},    // wire sphere: teal
        {154, 99, 36},    // outline cube: brown
        {0, 0, 117},      // diagonals: navy
    };
    // Frames of a model use the same table: its faces, label 2, take the red of the third row and
    // its edges, label 3, the blue of the fourth.
    const int index = label >= 0 && label < kPictureObjectCount ? label : 0;
    rgb[0] = kColours[index][0];
    rgb[1] = kColours[index][1];
    rgb[2] = kColours[index][2];
}

wxImage DifferencePicture(const wxImage& tested, const wxImage& reference, const std::vector<unsigned char>& labels,
                          int tolerance, const std::vector<PictureObjectRule>& rules) {
    if (!SameSize(tested, reference) || !LabelsFit(reference, labels)) {
        return wxImage();
    }
    const int width = reference.GetWidth();
    const int height = reference.GetHeight();
    // The memory is not cleared first, since the loop writes every pixel.
    wxImage picture(width, height, false);
    unsigned char* out = picture.GetData();
    const unsigned char* t = tested.GetData();
    const unsigned char* r = reference.GetData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            unsigned char* pixel = out + 3 * i;
            if (!ObjectPixelMatches(t, r, labels, width, height, x, y, tolerance, rules)) {
                DifferenceColour(labels[i], pixel);
                continue;
            }
            // The reference faded: its brightness, squeezed into the light greys 160 to 255, so that
            // no faded pixel has an object's colour and the coloured ones stand out.
            const unsigned grey = (299u * r[3 * i] + 587u * r[3 * i + 1] + 114u * r[3 * i + 2]) / 1000u;
            // The weights add up to 1000, so grey stays within 0 to 255. Multiplying before
            // dividing keeps the steps in whole numbers: grey 128 gives 160 + 12160 / 255 = 207,
            // and 255 gives exactly 255, which still fits the byte.
            const auto faded = static_cast<unsigned char>(160u + grey * 95u / 255u);
            pixel[0] = pixel[1] = pixel[2] = faded;
        }
    }
    return picture;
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
    // Reached only by a value that is none of the enumerators.
    return "?";
}

std::string DescribeDifferences(const PictureComparison& comparison, const double (&noisePercent)[kPicturePartCount]) {
    int order[kPicturePartCount] = {0, 1, 2};
    // A stable sort keeps parts with equal counts in the order background, scene, triad, so equal
    // counts give equal texts.
    std::stable_sort(std::begin(order), std::end(order),
                     [&](int a, int b) { return comparison.differing[a] > comparison.differing[b]; });
    std::string text;
    for (const int part : order) {
        if (comparison.pixels == 0) {
            continue;
        }
        const double percent =
            100.0 * static_cast<double>(comparison.differing[part]) / static_cast<double>(comparison.pixels);
        // A share equal to the noise is still left out. In a frame of 320x240, 76800 pixels, 384
        // differing scene pixels are exactly 0.5 % and not named, while 400 are 0.52 % and appear
        // as "scene 0.5 %". With a noise of 0 a single pixel is enough to name its part, and parts
        // without differences still drop out.
        if (percent <= noisePercent[part]) {
            continue;  // within what two correct rasterizers differ by
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += std::string(PicturePartName(static_cast<PicturePart>(part))) + " " + OneDecimal(percent) + " %";
    }
    return text;
}

}  // namespace zentra::benchmark
