/*
 * Computes the view's rotations and its starting state on the CPU, so no OpenGL context is needed.
 * Rotation builds one matrix, Compose multiplies two into the caller's 16 doubles, and the public
 * rotations feed them their angles. DefaultFrameState fits the camera to the test scene's box and
 * keeps the struct defaults for everything else.
 */
#include "render/FrameState.h"

#include "navigation/ViewCamera.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zentra::render {
namespace {

// glRotatef's matrix (column-major) for `degrees` about the axis (x, y, z).
void Rotation(float degrees, float x, float y, float z, float out[16]) {
    // The axis must not be (0, 0, 0): the divisions would give NaN.
    const float length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const float radians = degrees * static_cast<float>(M_PI / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    const float t = 1.0f - c;
    const float m[16] = {x * x * t + c,     y * x * t + z * s, x * z * t - y * s, 0.0f,
                         x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0.0f,
                         x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0.0f,
                         0.0f,              0.0f,              0.0f,              1.0f};
    std::copy(std::begin(m), std::end(m), out);
}

// a * b, as glRotatef(a) followed by glRotatef(b) leave the matrix.
void Compose(const float a[16], const float b[16], double modelView[16]) {
    // `b` acts on a vertex first, then `a`; the sums stay in float and widen only when stored.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            modelView[column * 4 + row] = sum;
        }
    }
}

}  // namespace

void IsometricRotation(double modelView[16]) {
    float a[16];
    float b[16];
    Rotation(-45.0f, 0.0f, 0.0f, 1.0f, a);
    // With both turns the model's z axis ends at about (0, 0.816, 0.577), upright on the screen.
    Rotation(-54.73561f, 1.0f, 1.0f, 0.0f, b);
    Compose(a, b, modelView);
}

void OverlapRotation(double modelView[16], float sideways) {
    float a[16];
    float b[16];
    Rotation(sideways, 0.0f, 1.0f, 0.0f, a);
    // This turn alone takes (0, 1, 1) to (0, 0, -1.414); `sideways` then swings it about the
    // screen's y axis.
    Rotation(-135.0f, 1.0f, 0.0f, 0.0f, b);
    Compose(a, b, modelView);
}

FrameState DefaultFrameState() {
    FrameState state;
    const navigation::FitResult fit = navigation::FitToBox(navigation::kTestSceneMin, navigation::kTestSceneMax);
    std::copy(std::begin(fit.center), std::end(fit.center), state.camera.center);
    state.camera.radius = fit.radius;
    IsometricRotation(state.camera.modelView);
    return state;
}

}  // namespace zentra::render
