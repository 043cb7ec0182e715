#pragma once

#include "geometry/C3DMatrix.h"
#include "geometry/C3DVector.h"
#include "navigation/WheelSteps.h"
#include "platform/MonotonicClock.h"
#include "platform/PixelFormatDescriptor.h"
#include "render/FrameState.h"
#include "render/MeshScene.h"
#include "render/TestScene.h"
#include "view/DrawingTestRules.h"
#include "view/ViewRules.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CModel;
class wxDC;
class wxMenu;
class wxPaintEvent;
class wxSizeEvent;
class wxTimerEvent;
class wxUpdateUIEvent;
typedef struct __GLXcontextRec* GLXContext;

namespace zentra::view {

// Command ids the view handles (menus and the view's context menu route them here).
inline constexpr int kCmdShowVertex = 32774;
inline constexpr int kCmdShowLine = 32775;
inline constexpr int kCmdShowFace = 32776;
inline constexpr int kCmdAnimate = 32771;
inline constexpr int kCmdInformation = 32772;
inline constexpr int kCmdDisplaySettings = 32773;
inline constexpr int kCmdDrawTestResult = 32777;
inline constexpr int kCmdAppAbout = 57664;
// The exit command the result dialog's "アプリケーション終了" posts to the main window.
inline constexpr int kCmdAppExit = 57665;
// The view's animation and drawing-test timer.
inline constexpr int kTimerAnimate = 111;

// Facts of the system the view reads, and the one message it may show. Every entry starts out
// reading the real system; tests replace single entries. Every entry must stay callable.
struct ViewEnvironment {
    // The real system's answers: composition from the X server, the settings store, a message box.
    static int SystemCompositionEnabled();
    static int StoredPixelFormatIndex();
    static int StoredDrawBufferSetting();
    static void ShowWarningBox(const char* utf8Text);

    platform::MillisecondClock clock = platform::MonotonicMilliseconds;
    // Low 16 bits of a Windows version word (major in the low byte). Windows-only conditions of the
    // view test it for 6.0; Linux has no such version and answers 0.
    std::function<unsigned()> systemVersion = [] { return 0u; };
    // Non-zero while a compositing manager runs.
    std::function<int()> compositionEnabled = SystemCompositionEnabled;
    // The stored pixel-format choice and the "SetDrawBuffer" setting (-1 when absent).
    std::function<int()> pixelFormatIndex = StoredPixelFormatIndex;
    std::function<int()> drawBufferSetting = StoredDrawBufferSetting;
    // Shows the warning about a failed initial OpenGL state.
    std::function<void(const char* utf8Text)> showWarning = ShowWarningBox;
};

// The read-back of the front buffer made when the frame is copied into the window: 32 bits per
// pixel, rows bottom-up, bytes in blue, green, red, alpha order.
struct FrontBufferImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<unsigned char> bits;
};

class CViewSurface;

}  // namespace zentra::view

namespace zentra::platform {
struct GlxFormat;
}

// The OpenGL view of the drawing test: a child window that a frame hosts, owning its GLX context
// and everything drawing, the test scene, the camera and the animation need.
//
// The GL surface is a child canvas created with the visual of the pixel format the selection rule
// picks (one format per window, set once); it fills the view and hands its paint, mouse and key
// events to the view. The view keeps its state to itself: the frame, the document, the benchmark
// and the tests read it through the accessors below and change it through the view's commands and
// the few setters there are.
class C3DModelView : public wxWindow {
public:
    using ViewEnvironment = zentra::view::ViewEnvironment;
    // An OpenGL matrix (column-major), a viewport (x, y, width, height) and a model point.
    using GlMatrix = double[16];
    using GlViewport = int[4];
    using Point3 = double[3];

    // Members with their defaults; the window is created by Create.
    C3DModelView();
    explicit C3DModelView(const ViewEnvironment& environment);
    // Creates the window (clipping its children and siblings), then the creation step: accepts
    // dropped files (handled nowhere), asks for a list rebuild, returns to the configured pixel
    // format and restarts the animation timer. No GL context yet: see OnInitialUpdate.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    // Releases the context (DestroyGLContext) and the stored-direction switch.
    ~C3DModelView() override;

    // ---- What the frame and the document call ----
    // The model shown outside test-scene mode; nullptr means that the view has no document (then
    // OnUpdate, FitView and the model lists do nothing). The model must outlive the view or be
    // detached first.
    void SetDocumentModel(const CModel* model) { m_pModel = model; }
    const CModel* GetDocumentModel() const { return m_pModel; }
    // A model of the caller's drawn in place of the test scene and the document's model (the
    // benchmark's model ladder): each list rebuild compiles the scene lists from it, turned by the
    // animation angle, and FitView fits the view to its box. nullptr returns to the view's own
    // scenes. The scene must outlive the view or be detached first.
    void SetMeshScene(const zentra::render::MeshScene* scene) { m_pMeshScene = scene; }
    // Where the view writes its status text (pane 0 of the frame's status bar).
    void SetStatusTextHandler(std::function<void(const wxString&)> handler) { m_statusText = std::move(handler); }

    virtual void OnInitialUpdate();
    virtual void OnUpdate();
    int SetRebuildLists(int value);
    int SetTestSceneMode(int on);
    void SetInitialDirections(const C3DVector* viewDir, const C3DVector* screenRight, int valid);
    int StartAnimationTimer();
    int StopAnimationTimer();
    int SetAnimate(int on);
    // Ends the ten-second drawing test: stops the timer and, when a first frame was drawn, shows
    // its result (dialog 131) and does what the user chose there.
    int FinishDrawingTest(int reset);
    // One tick of timer `id`: for the animation timer the elapsed time, the seconds text, the end
    // of the test and the angle (what its timer event does); false for any other timer.
    bool TimerTick(int id);
    bool AnimationTimerRunning() const { return m_timer.IsRunning(); }

    // ---- Commands 32771..32773, 32777, 57664: each pauses the timer for its dialog ----
    void OnAnimate(wxCommandEvent& event);
    void OnUpdateAnimate(wxUpdateUIEvent& event);
    void OnInformation(wxCommandEvent& event);
    void OnDisplaySettings(wxCommandEvent& event);
    void OnDrawTestResult(wxCommandEvent& event);
    void OnAppAbout(wxCommandEvent& event);

    // The child window that carries the GL surface (nullptr before the context exists).
    wxWindow* GetGLWindow() const;

    // ---- Rendering context ----
    void CreateGLContext();
    bool SetupPixelFormat(std::uint32_t flags);
    void SetupPalette();
    static unsigned char ComponentFromIndex(int index, int bits, int shift) {
        return zentra::view::ComponentFromIndex(index, bits, shift);
    }
    void InitOpenGL();
    int SetupGLState(const wxSize& clientSize);
    bool MakeCurrent(bool make);
    // Whether the view's context is the current one, on the view's surface.
    bool OurContextIsCurrent() const;
    int RebuildDisplayLists(int unused = 0);
    void DestroyGLContext();

    // Whether the view has its OpenGL context.
    bool HasContext() const { return m_hGLRC != nullptr; }
    // The number of the pixel format set on the view's surface (-1 until one is set), and that
    // format's entry in the display's list (nullptr without a surface or such a format).
    int PixelFormat() const { return m_nPixelFormat; }
    const zentra::platform::GlxFormat* CurrentFormat() const;
    // The descriptor of the format set on the surface (empty without a context).
    const zentra::PixelFormatDescriptor& FormatDescriptor() const { return m_pfd; }
    // The renderer's class (ICD_...) and the draw-buffer mode (DRAWBUFFER_...) chosen for it.
    int RendererClass() const { return m_nOpenGL_ICD; }
    std::uint32_t DrawBufferMode() const { return m_dwDrawBuffer; }
    // Whether the frame being drawn leaves out its buffer swap (the second pass of a frame).
    bool SwapSkipped() const { return m_bNoSwap != 0; }
    // The first of the view's display lists (0 until they are allocated).
    GLuint ListBase() const { return m_nListBase; }
    // The size of the GL surface in physical pixels, as the view last took it.
    wxSize GlClientSize() const { return wxSize(m_nClientWidth, m_nClientHeight); }

    // ---- Frame ----
    // Draws one frame (timing the view's very first one) with the second pass where it applies.
    // `dc` is the paint context of the GL surface; nothing is drawn without it or without a context.
    void OnDraw(wxDC* dc);
    virtual void RenderFrame(wxDC* dc);
    virtual void BuildModelLists(int kind, const int* hit);
    virtual void BuildTestSceneLists();
    int DrawAxisTriad();
    // The appearance and camera of the next frame as plain data (the model-view rotation as last
    // read from the context), and the buffer it goes to.
    zentra::render::FrameState CurrentFrameState() const;
    // How the frames look. A new appearance is drawn from the next frame on; what the context's
    // set-up takes from it (the default material's alpha) waits for the next set-up.
    zentra::render::Appearance CurrentAppearance() const;
    void SetAppearance(const zentra::render::Appearance& appearance);
    // What the scene lists show (the commands 32774..32776 switch the parts).
    zentra::render::SceneMasks Masks() const;
    // Whether the next frame compiles the scene lists anew.
    bool RebuildListsPending() const { return m_bRebuildLists != 0; }
    // Whether the view shows the drawing-test scene (else the document's model).
    bool TestSceneMode() const { return m_bTestScene != 0; }

    // ---- Camera ----
    void ApplyProjection();
    void RotateView(double ay, double ax, double az);
    void MoveCenter(double dx, double dy, double dz);
    void FitView();
    bool UpdateViewTransform();
    // Model point shown at `point`, a pixel of the GL surface (physical pixels, top-left origin).
    bool ScreenToModel(const wxPoint& point, C3DPoint& model) const;
    // Sets the zoom factor (the smaller side of the view spans 2 x radius x zoom) and puts the new
    // projection into the context; the centre stays.
    void SetZoomFactor(double zoom);
    double ZoomFactor() const { return m_dZoomFactor; }
    double ViewRadius() const { return m_dViewRadius; }
    // The model point at the middle of the view.
    const Point3& Center() const { return m_dCenter; }
    // The matrices and the viewport as last read from the context (model-view without the centre).
    const GlMatrix& ModelView() const { return m_dModelView; }
    const GlMatrix& Projection() const { return m_dProjection; }
    const GlViewport& Viewport() const { return m_nViewport; }
    // Model points to normalised device coordinates and back, centre included.
    const C3DMatrix& WorldToWindow() const { return m_matWorldToWindow; }
    const C3DMatrix& WindowToWorld() const { return m_matWindowToWorld; }
    // The direction the view looks in and the screen's right, in model coordinates.
    const C3DVector& ViewDirection() const { return m_vViewDir; }
    const C3DVector& ScreenRight() const { return m_vScreenRight; }
    // The stored pair of SetInitialDirections and whether it is in force.
    bool InitialDirectionsValid() const { return m_bInitDirValid != 0; }
    const C3DVector& InitialViewDirection() const { return m_vInitViewDir; }
    const C3DVector& InitialScreenRight() const { return m_vInitScreenRight; }

    // ---- Pixels ----
    // The toolkit's window coordinates are logical; the GL surface has physical pixels, `scale` of
    // them per logical pixel (2 on a 200 % desktop). The viewport, the stored client size, the
    // projection and the screen-to-model mapping are in physical pixels.
    double GlPixelScale() const;
    wxPoint ClientToGlPixels(const wxPoint& client) const;
    wxPoint GlPixelsToClient(const wxPoint& pixels) const;
    bool GetModelBox(double minimum[3], double maximum[3]) const;

    // ---- Navigation by mouse, wheel and touch gestures (ViewNavigation.cpp) ----
    void OnLButtonDown(wxMouseEvent& event);
    void OnMButtonDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLButtonUp(wxMouseEvent& event);
    void OnMButtonUp(wxMouseEvent& event);
    void OnLButtonDblClk(wxMouseEvent& event);
    void OnMButtonDblClk(wxMouseEvent& event);
    void OnRButtonDown(wxMouseEvent& event);
    void OnRButtonUp(wxMouseEvent& event);
    void OnRButtonDblClk(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void RotateByMouse(int x, int y, bool spin);
    void ZoomByMouse(int x, int y);
    // One whole wheel step (rotation +-120) about `pointer` (GL pixels), which it moves to where
    // the pointer is afterwards; false when the zoom factor refuses the step.
    bool WheelZoomStep(wxPoint& pointer, int rotation);
    // Whether the pointer belongs to a Wayland compositor (the X server is Xwayland), which moves
    // it for no X program: the wheel's pointer warp is left out there.
    bool PointerIsCompositors();
    void PanByMouse(const wxPoint& point);
    // Gesture steps with client points; `change` is the change of the finger distance since the
    // previous step (at the begin step: the distance itself), `angle` in degrees.
    bool OnGestureZoom(const wxPoint& centre, double change, bool begin);
    bool OnGesturePan(const wxPoint& from, const wxPoint& to);
    bool OnGestureRotate(const wxPoint& centre, double angle);
    bool OnGestureTwoFingerTap(const wxPoint& centre);
    bool OnGesturePressAndTap(const wxPoint& point, const wxPoint& delta);
    // The toolkit's gesture events, turned into the steps above.
    void OnZoomGestureEvent(wxZoomGestureEvent& event);
    void OnPanGestureEvent(wxPanGestureEvent& event);
    void OnRotateGestureEvent(wxRotateGestureEvent& event);
    void OnTwoFingerTapEvent(wxTwoFingerTapEvent& event);
    void OnPressAndTapEvent(wxPressAndTapEvent& event);
    // Timer 999: stops itself once the pointer is no longer over the view's client area.
    void HoverTimerProc(wxTimerEvent& event);
    bool IsHoverTimerRunning() const { return m_hoverTimer.IsRunning(); }
    // The navigation cursor shown (4002..4005), 0 while the window's own cursor is.
    int NavigationCursor() const { return m_nNavigationCursor; }
    // Where the pointer was at the last mouse event or pan gesture step (client coordinates).
    wxPoint LastMousePoint() const { return m_ptLastMouse; }

    // ---- Commands 32774..32776 ----
    void OnShowVertex(wxCommandEvent& event);
    void OnShowLine(wxCommandEvent& event);
    void OnShowFace(wxCommandEvent& event);
    void OnUpdateShowVertex(wxUpdateUIEvent& event);
    void OnUpdateShowLine(wxUpdateUIEvent& event);
    void OnUpdateShowFace(wxUpdateUIEvent& event);

    // ---- Animation and drawing test ----
    // The cubes' angle in degrees; a new one is drawn once the lists are compiled again.
    unsigned Angle() const { return m_nAngle; }
    void SetAngle(unsigned angle) { m_nAngle = angle; }
    // The angle the animation started from at the last timer start.
    unsigned AngleBase() const { return m_nAngleBase; }
    // Turns the cubes to where the animation has them `elapsedMs` after the last timer start.
    void SetAngleForElapsed(std::uint32_t elapsedMs);
    bool AnimationEnabled() const { return m_bAnimate != 0; }
    // Whether the ten-second drawing test runs with the timer (counting seconds, ending with its
    // result); switched off, the timer only animates.
    bool DrawingTestEnabled() const { return m_bDrawTest != 0; }
    void SetDrawingTest(bool on) { m_bDrawTest = on ? 1 : 0; }
    // The timer's period in milliseconds; a new one takes effect at the next timer start.
    int TimerInterval() const { return m_nTimerInterval; }
    void SetTimerInterval(int intervalMs) { m_nTimerInterval = intervalMs; }
    // The time of the view's first frame in milliseconds (at least 1), -1 until one was drawn.
    int FrameTime() const { return m_nFrameTime; }
    // The clock's reading at the last timer start, and the time since then at the last tick.
    std::uint32_t StartTime() const { return m_dwStartTime; }
    std::uint32_t ElapsedMs() const { return m_dwElapsed; }

    // The last front-buffer copy (empty until one was made) and how many were made.
    const zentra::view::FrontBufferImage& LastFrontBufferCopy() const { return m_frontCopy; }
    int FrontBufferCopies() const { return m_nFrontCopies; }

protected:
    // Shows the frame drawn into the back buffer.
    virtual void SwapFrameBuffers();
    // Reads the front buffer into m_frontCopy and puts it into the window at (0, 0).
    virtual void CopyFrontBufferToWindow(wxDC* dc);
    // Shows the context menu at a screen point, owned by the view's parent frame (modal until the
    // menu closes).
    virtual void TrackContextMenu(wxMenu& menu, const wxPoint& screenPoint);

    const ViewEnvironment& Environment() const { return m_env; }

    // For views that stand in for a driver or a drawn frame the test machine cannot produce: the
    // renderer's class and draw-buffer mode as InitOpenGL would have chosen them for another
    // driver, and the time of a first frame.
    void SetRendererClass(int rendererClass, std::uint32_t drawBufferMode) {
        m_nOpenGL_ICD = rendererClass;
        m_dwDrawBuffer = drawBufferMode;
    }
    void SetFrameTime(int frameTimeMs) { m_nFrameTime = frameTimeMs; }
    // Forgets the wheel units that have not yet made a whole step.
    void DiscardPartialWheelSteps() { m_wheelSteps.Reset(); }

private:
    void CreateContextAndLists();
    // Runs a piece of drawing or set-up under the driver guard; false when it did not complete
    // (the driver faulted or hung now or before). The first such failure is reported once.
    template <typename F>
    bool RunGuardedGl(F&& function);
    void DriverFaultSeen();
    void SetStatusText(const wxString& text);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    // The canvas's window now has its new size on the X server: the viewport is set again so that
    // the driver takes the new size of the window for its buffers.
    void OnSurfaceSize(wxSizeEvent& event);
    void SurfaceResized();
    // Binds the navigation input on the view and on its GL canvas (which receives the touch
    // gestures and holds the mouse capture during drags).
    void BindNavigationInput(wxWindow* target);
    wxWindow* CaptureTarget();
    void SetNavigationCursor(int cursorId);

    ViewEnvironment m_env;
    bool m_bDriverFaultShown = false;  // the driver-fault warning has been shown (or is on its way)
    const CModel* m_pModel = nullptr;
    const zentra::render::MeshScene* m_pMeshScene = nullptr;
    std::function<void(const wxString&)> m_statusText;
    wxTimer m_timer;
    wxTimer m_hoverTimer;  // timer 999 of the hover poll
    int m_nNavigationCursor = 0;  // cursor set by navigation, 0 for the window's own
    int m_nPointerIsCompositors = -1;  // -1 until PointerIsCompositors has asked the server
    zentra::view::FrontBufferImage m_frontCopy;
    int m_nFrontCopies = 0;

    // ---- Rendering context state ----
    // Size of the GL surface in physical pixels.
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    std::unique_ptr<zentra::view::CViewSurface> m_pDC;  // the drawing surface; lives as long as the context
    GLXContext m_hGLRC = nullptr;
    std::vector<zentra::view::PaletteColor> m_palette;  // only for palette-based formats
    unsigned long m_pOldPalette = 0;                      // colormap the surface had before m_palette
    zentra::PixelFormatDescriptor m_pfd{};
    int m_nPixelFormat = -1;
    int m_nOpenGL_ICD = 0;
    std::uint32_t m_dwDrawBuffer = 0;
    int m_bNoSwap = 0;

    // ---- Display lists and scene ----
    GLuint m_nListBase = 0;
    int m_bRebuildLists = 1;
    int m_bTestScene = 1;
    int m_bShowVertex = 1;
    int m_bShowLine = 1;
    int m_bShowFace = 1;

    // ---- Appearance ----
    unsigned int m_nAlpha = 254;
    int m_bSmoothShade = 1;
    int m_bLineSmooth = 0;
    int m_bNoDepthWrite = 0;
    std::uint32_t m_crBackTop = 0xE6E6E6;
    std::uint32_t m_crBackBottom = 0xE69898;
    int m_nDisplayMode = 1;
    std::uint32_t m_dwDrawFlags = 0xFF0003;

    // ---- Camera and navigation ----
    double m_dViewRadius = 1.0;
    double m_dZoomFactor = 1.0;
    double m_dCenter[3] = {0.0, 0.0, 0.0};
    double m_dModelView[16] = {};
    double m_dProjection[16] = {};
    int m_nViewport[4] = {0, 0, 0, 0};
    C3DMatrix m_matWorldToWindow;
    C3DMatrix m_matWindowToWorld;
    C3DVector m_vViewDir{-0.577, 0.577, -0.577};
    C3DVector m_vScreenRight{0.707, 0.707, 0.0};
    int m_bInitDirValid = 0;
    C3DVector m_vInitViewDir{-0.577, 0.577, -0.577};
    C3DVector m_vInitScreenRight{0.707, 0.707, 0.0};
    double m_dGesturePrevDist = 0.0;
    double m_dGestureDist = 0.0;
    double m_dGesturePrevAngle = 0.0;  // rotate gesture: its angle (radians) at the previous step
    wxPoint m_ptLastMouse{0, 0};
    zentra::navigation::WheelStepAccumulator m_wheelSteps;  // wheel units short of a whole step

    // ---- Animation and drawing test ----
    int m_bAnimate = 1;
    unsigned int m_nAngle = 0;
    unsigned int m_nAngleBase = 0;
    std::uint32_t m_dwElapsed = 0;
    std::uint32_t m_dwElapsedShown = 0;
    std::uint32_t m_dwStartTime = 0;
    int m_nTimerInterval = zentra::view::kDefaultTimerIntervalMs;
    int m_bDrawTest = 1;
    int m_nFrameTime = -1;

    wxDECLARE_EVENT_TABLE();
};
