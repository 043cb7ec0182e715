#pragma once

#include <cstdint>

// Everything a frame of the 3D view depends on besides the scene lists, as plain data: how it
// looks (background, translucency, display mode, smoothing, what is drawn) and where it is seen
// from (the camera). The view keeps one; the benchmark and the picture check draw the default.
namespace zentra::render {

// Components of a colour kept as 0x00BBGGRR (red in the low byte).
inline constexpr unsigned char RedOf(std::uint32_t colorRef) { return static_cast<unsigned char>(colorRef & 0xFF); }
inline constexpr unsigned char GreenOf(std::uint32_t colorRef) { return static_cast<unsigned char>((colorRef >> 8) & 0xFF); }
inline constexpr unsigned char BlueOf(std::uint32_t colorRef) { return static_cast<unsigned char>((colorRef >> 16) & 0xFF); }

struct Appearance {
    unsigned alpha = 254;                // material alpha; below 255 the faces are blended
    int smoothShade = 1;                 // 0: flat shading
    int lineSmooth = 0;                  // 1: antialiased lines
    int noDepthWrite = 0;                // 1: the faces do not write depth
    std::uint32_t backTop = 0xE6E6E6;    // background at the top (0x00BBGGRR) ...
    std::uint32_t backBottom = 0xE69898;  // ... and at the bottom; equal colours: no gradient
    int displayMode = 1;                 // 0 and 1: lit, depth-tested faces; others: unlit, no depth
    std::uint32_t drawFlags = 0xFF0003;  // bit 0: the axis triad
};

struct Camera {
    double center[3] = {0.0, 0.0, 0.0};  // the model point at the middle of the view
    // The model-view rotation (column-major, no translation: the centre is applied per frame).
    double modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double radius = 1.0;  // the fitted view radius and the zoom factor of the orthographic box
    double zoom = 1.0;
    double pixelScale = 1.0;  // physical pixels per logical pixel (2 on a 200 % desktop)
};

// Which parts of the scene are drawn: its points, its lines, its faces (1 shown, 0 hidden).
struct SceneMasks {
    int showVertex = 1;
    int showLine = 1;
    int showFace = 1;
};

struct FrameState {
    Appearance appearance;
    SceneMasks masks;  // what the test scene's lists hold
    Camera camera;
    // The buffer the frame is drawn into (GL_BACK, GL_FRONT ...); 0 leaves the context's choice.
    unsigned drawBuffer = 0;
};

// The rotation of the view's first, isometric picture: -45 degrees about z, then -54.73561 degrees
// about (1, 1, 0), composed as two glRotatef calls compose them (in single precision, as drivers do).
void IsometricRotation(double modelView[16]);

// A rotation that looks along the rows the test scene's objects stand in (the direction (0, 1, 1)
// goes into the screen: cube A stands before sphere A, the translucent cube before the wire sphere
// and sphere B in its outline cube), turned `sideways` degrees about the screen's vertical so that
// each object only partly covers the one behind it: a picture in which depth, blending and the
// order of drawing show.
void OverlapRotation(double modelView[16], float sideways);
// The view's default appearance and its first camera on the drawing-test scene: isometric, fitted
// to the scene's box, zoom 1, at 100 % scale.
FrameState DefaultFrameState();

}  // namespace zentra::render
