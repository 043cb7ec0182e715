#pragma once

#include <wx/image.h>

#include <string>
#include <vector>

// Comparing two pictures of the same frame pixel by pixel, and naming where they differ: the
// background, the scene or the axis triad. Plain arithmetic over images; no OpenGL.
namespace zentra::benchmark {

enum class PicturePart : unsigned char { kBackground = 0, kScene = 1, kTriad = 2 };
inline constexpr int kPicturePartCount = 3;

// The largest difference of one colour channel at which two pixels still match. Measured on this
// project's reference machine: llvmpipe and softpipe differ by at most this on the same frame
// wherever they agree about which primitive covers a pixel (see the README).
inline constexpr int kPictureChannelTolerance = 8;
// The share of matching pixels at which the driver's picture counts as right.
inline constexpr double kPictureOkPercent = 97.0;

// Which part of the frame each pixel of a reference picture belongs to, from three read-backs of
// one frame: after the background, after the scene and with the triad (all the same size). A
// pixel the triad changed is the triad's, else one the scene changed is the scene's, else it is
// background.
std::vector<PicturePart> LabelPictureParts(const wxImage& background, const wxImage& scene, const wxImage& frame,
                                           int tolerance = kPictureChannelTolerance);

struct PictureComparison {
    long pixels = 0;
    long matching = 0;
    long differing[kPicturePartCount] = {0, 0, 0};  // pixels that differ, by the part they belong to
    // The share of matching pixels in percent (0 when there are no pixels).
    double MatchPercent() const;
};

// Compares `tested` with `reference` (same size; pictures of different sizes match nowhere).
// `parts` labels the reference's pixels (row by row); empty: every pixel is background.
PictureComparison ComparePictures(const wxImage& tested, const wxImage& reference,
                                  const std::vector<PicturePart>& parts = {},
                                  int tolerance = kPictureChannelTolerance);

// "background", "scene", "triad".
const char* PicturePartName(PicturePart part);

// Each object of the frame judged on its own pixels. Labels: 0 the background, 1 the axis triad,
// 2 + n the test scene's object n (render::SceneObject), in that order in every list below.
inline constexpr int kPictureObjectCount = 10;
// An object with fewer pixels than this in the reference is too small to judge on its own (it still
// counts in the whole frame).
inline constexpr long kMinJudgedPixels = 30;

// Which object each pixel of the reference belongs to (row by row): the triad where drawing it
// changed the pixel (`parts`), else the scene object whose id colour `ids` has there (the frame
// drawn in id colours, render::DrawObjectIdFrame), else the background. Empty when the sizes differ.
std::vector<unsigned char> LabelPictureObjects(const std::vector<PicturePart>& parts, const wxImage& ids);

// What an object must match to pass: measured between llvmpipe and softpipe (see the README),
// with room for hardware drivers, which place edges and line ends differently again. A thin
// object (points, lines) is matched one pixel away everywhere, the others at their edges only.
struct PictureObjectRule {
    const char* name;
    bool thin;
    double thresholdPercent;
};
// The objects of the test scene's frames, by label (0 .. kPictureObjectCount - 1).
const std::vector<PictureObjectRule>& TestScenePictureObjects();

// The objects of a frame of the user's model: 0 the background, 1 the axis triad, 2 the model (its
// faces, matched one pixel away at the model's outline), 3 the model's edges (the feature lines
// drawn over the faces, a thin object).
const std::vector<PictureObjectRule>& ModelPictureObjects();
// Which of those each pixel of the reference belongs to: the triad where drawing it changed the
// pixel, the model's edges where drawing the lines over the faces did (`faces` is the frame read
// after the faces, `scene` after the lines), the model where drawing the faces did, else the
// background.
std::vector<unsigned char> LabelModelPictureObjects(const std::vector<PicturePart>& parts, const wxImage& faces,
                                                    const wxImage& scene, int tolerance = kPictureChannelTolerance);

struct ObjectMatch {
    const char* name = "";
    long pixels = 0;    // the object's pixels in the reference
    long matching = 0;  // how many of them the tested picture matches
    double thresholdPercent = 0.0;
    bool Judged() const { return pixels >= kMinJudgedPixels; }
    double MatchPercent() const;
    bool Ok() const { return !Judged() || MatchPercent() >= thresholdPercent; }
};

// The objects' matches, in label order. A pixel matches where the tested picture has the reference's
// colour (within `tolerance`); on an object's edge, and everywhere on the thin objects (points,
// lines, wire sphere), also where the tested picture has it one pixel away: rasterizers may place a
// line or an edge a pixel apart, but not leave it out.
// `rules` names the objects the labels stand for (the test scene's unless given).
std::vector<ObjectMatch> CompareObjects(const wxImage& tested, const wxImage& reference,
                                        const std::vector<unsigned char>& labels,
                                        int tolerance = kPictureChannelTolerance,
                                        const std::vector<PictureObjectRule>& rules = TestScenePictureObjects());

// The share of all pixels (percent) up to which a part's differing pixels are the noise of two
// correct rasterizers, by part (background, scene, triad). Measured between llvmpipe and softpipe,
// each as the driver under test, on a display and without one: at most 0.27 % background, 0.28 %
// scene, 0.003 % triad (see the README). Background and scene allow about twice that; the triad is
// 0.47 % of the frame, so it gets a floor of its own, a tenth of its pixels: a lost triad would
// otherwise hide under the others' noise.
inline constexpr double kPictureNoisePercent[kPicturePartCount] = {0.5, 0.5, 0.05};
// No noise at all: for two pictures of one rasterizer, where every differing pixel counts.
inline constexpr double kNoPictureNoise[kPicturePartCount] = {0.0, 0.0, 0.0};

// The parts whose differing pixels are more than their noise, most first, with their share of all
// pixels: "scene 4.1 %, triad 0.2 %"; empty when none is.
std::string DescribeDifferences(const PictureComparison& comparison,
                                const double (&noisePercent)[kPicturePartCount] = kPictureNoisePercent);

// The colour of a differing pixel of object `label` (as LabelPictureObjects numbers them) in the
// difference picture: one fixed, saturated colour per object, never grey (labels beyond the list
// are background).
void DifferenceColour(int label, unsigned char rgb[3]);

// The difference picture: the reference faded to a light grey, with every pixel the tested picture
// does not match (by the rule of CompareObjects, so a line drawn a pixel aside is not marked) in
// the colour of the object it belongs to. An invalid image when the tested picture, the reference
// and the labels are not all of one size: there is no pixel-by-pixel difference to show then.
wxImage DifferencePicture(const wxImage& tested, const wxImage& reference, const std::vector<unsigned char>& labels,
                          int tolerance = kPictureChannelTolerance,
                          const std::vector<PictureObjectRule>& rules = TestScenePictureObjects());

}  // namespace zentra::benchmark
