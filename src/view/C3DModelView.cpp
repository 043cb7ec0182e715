/*
 * Shows a model, a mesh scene or the drawing-test scene with OpenGL 1.1 on an X11 surface, and
 * keeps the camera that places it. The context is not made in Create but by CreateContextAndLists,
 * reached from OnInitialUpdate and OnUpdate; setters and commands then only change members, mark
 * the display lists stale and ask for a repaint. OnDraw runs RenderFrame, which rebuilds stale
 * lists, draws them and swaps buffers. The camera is split three ways: rotation lives in the
 * context's model-view matrix, zoom in its projection, and the centre in m_dCenter.
 * UpdateViewTransform must follow a camera change, because it derives the matrices used for
 * picking. Once the driver has faulted, MakeCurrent refuses and drawing stops.
 */
#include "view/C3DModelView.h"

#include "view/ViewSurface.h"

#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "framework/CZentraChekerUtility.h"
#include "check/Composition.h"
#include "pixelformat/PixelFormatRule.h"
#include "geometry/C3DUtility.h"
#include "navigation/ViewCamera.h"
#include "platform/DebugOutput.h"
#include "platform/DriverCallGuard.h"
#include "platform/X11ErrorTrap.h"
#include "render/CModel.h"
#include "render/FrameDrawing.h"
#include "render/TestScene.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using zentra::PixelFormatDescriptor;
namespace view = zentra::view;
namespace nav = zentra::navigation;

namespace zentra::view {

int ViewEnvironment::SystemCompositionEnabled() {
    return check::IsCompositionEnabled();
}

int ViewEnvironment::StoredPixelFormatIndex() {
    return CZentraChekerUtility::GetPixelFormatIndex();
}

int ViewEnvironment::StoredDrawBufferSetting() {
    return CZentraChekerUtility::GetDrawBuffer();
}

// ShowModal runs its own event loop and returns only after the user closes the box, so paints and
// timers can arrive while it is open. That is why DriverFaultSeen defers this call instead of
// making it on the spot.
void ViewEnvironment::ShowWarningBox(const char* utf8Text) {
    wxMessageDialog dialog(nullptr, wxString::FromUTF8(utf8Text), wxString::FromUTF8("ZentraChecker"),
                           wxOK | wxICON_WARNING | wxSTAY_ON_TOP);
    // Showing the box presents it in front; it has no window to raise before that.
    dialog.ShowModal();
}

namespace {

// Notes a failure of the OpenGL calls made while it is alive: an OpenGL error or an X protocol
// error on the context's connection. Access faults and hangs inside the driver are caught by the
// driver guard that the calls themselves run under.
class GlFailureGuard {
public:
    // Empties the OpenGL error flags first, so that an error left over from earlier calls is not
    // blamed on the guarded ones. glGetError hands out one flag per call, hence the loop.
    explicit GlFailureGuard(Display* display) : m_trap(display) {
        platform::GuardDriverCall([] {
            while (glGetError() != GL_NO_ERROR) {
            }
        });
    }
    // Reading the flags also clears them, so a second call no longer reports OpenGL errors that
    // the first one found. A query that does not complete counts as a failure too.
    bool Failed() {
        bool failed = false;
        const platform::DriverCall call = platform::GuardDriverCall([&] {
            while (glGetError() != GL_NO_ERROR) {
                failed = true;
            }
        });
        return m_trap.ErrorSeen() || failed || call != platform::DriverCall::kCompleted;
    }

private:
    platform::X11ErrorTrap m_trap;
};

}  // namespace

}  // namespace zentra::view

wxBEGIN_EVENT_TABLE(C3DModelView, wxWindow)
    EVT_SIZE(C3DModelView::OnSize)
    EVT_ERASE_BACKGROUND(C3DModelView::OnEraseBackground)
    EVT_TIMER(view::kTimerAnimate, C3DModelView::OnTimer)
    EVT_MENU(view::kCmdShowVertex, C3DModelView::OnShowVertex)
    EVT_MENU(view::kCmdShowLine, C3DModelView::OnShowLine)
    EVT_MENU(view::kCmdShowFace, C3DModelView::OnShowFace)
    EVT_UPDATE_UI(view::kCmdShowVertex, C3DModelView::OnUpdateShowVertex)
    EVT_UPDATE_UI(view::kCmdShowLine, C3DModelView::OnUpdateShowLine)
    EVT_UPDATE_UI(view::kCmdShowFace, C3DModelView::OnUpdateShowFace)
    EVT_MENU(view::kCmdAnimate, C3DModelView::OnAnimate)
    EVT_UPDATE_UI(view::kCmdAnimate, C3DModelView::OnUpdateAnimate)
    EVT_MENU(view::kCmdInformation, C3DModelView::OnInformation)
    EVT_MENU(view::kCmdDisplaySettings, C3DModelView::OnDisplaySettings)
    EVT_MENU(view::kCmdDrawTestResult, C3DModelView::OnDrawTestResult)
    EVT_MENU(view::kCmdAppAbout, C3DModelView::OnAppAbout)
wxEND_EVENT_TABLE()

C3DModelView::C3DModelView() : C3DModelView(ViewEnvironment()) {}

C3DModelView::C3DModelView(const ViewEnvironment& environment)
    : m_env(environment), m_timer(this, view::kTimerAnimate) {}

// Makes only the window; no OpenGL call happens here, so the view can exist without a working
// driver. If the window cannot be created, input, file dropping and the timer are left alone.
bool C3DModelView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    // OpenGL draws the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS)) {
        return false;
    }
    DragAcceptFiles(true);
    BindNavigationInput(this);
    m_bRebuildLists = 1;
    // Minus one means that this view has no format number of its own yet, so SetupPixelFormat
    // falls back to the stored setting.
    m_nPixelFormat = -1;
    StopAnimationTimer();
    StartAnimationTimer();
    return true;
}

// The old colormap goes back before DestroyGLContext, because that call releases m_pDC and with it
// the display and canvas needed here. An m_pOldPalette of zero means there is no colormap to put
// back.
C3DModelView::~C3DModelView() {
    m_timer.Stop();
    if (m_pDC != nullptr && m_pOldPalette != 0 && m_pDC->Canvas() != nullptr) {
        Display* display = m_pDC->Formats()->XDisplay();
        const Window window = static_cast<Window>(m_pDC->Canvas()->GetXWindow());
        if (window != 0) {
            XSetWindowColormap(display, window, static_cast<Colormap>(m_pOldPalette));
        }
    }
    DestroyGLContext();
    m_bInitDirValid = 0;
}

wxWindow* C3DModelView::GetGLWindow() const {
    return m_pDC != nullptr ? m_pDC->Canvas() : nullptr;
}

// Looks up m_nPixelFormat, the view's own number, and not the number the surface reports.
// SetupPixelFormat updates the former only when a stored index was applied.
const zentra::platform::GlxFormat* C3DModelView::CurrentFormat() const {
    if (m_pDC == nullptr || m_pDC->Formats() == nullptr) {
        return nullptr;
    }
    return m_pDC->Formats()->Format(m_nPixelFormat);
}

// ---------------------------------------------------------------------------------------------
// Rendering context

void C3DModelView::CreateGLContext() {
    // Without an X display m_pDC stays null, so the next CreateContextAndLists tries again from
    // the start.
    Display* display = wxGetX11Display();
    if (display == nullptr) {
        return;
    }
    m_pDC = std::make_unique<view::CViewSurface>(
        zentra::platform::GlxPixelFormats::Attach(display, DefaultScreen(display)));
    // After a failure here m_pDC stays set while m_hGLRC gets no context. CreateContextAndLists
    // tests only m_pDC, so it makes no second attempt, and the drawing code returns early on the
    // null context.
    if (!SetupPixelFormat(zentra::ZC_REQUESTED_FLAGS)) {
        return;
    }
    // The canvas is a window with events of its own, so navigation input, already bound to the
    // view in Create, is bound here as well, and its size events are routed to OnSurfaceSize.
    BindNavigationInput(m_pDC->Canvas());
    m_pDC->Canvas()->Bind(wxEVT_SIZE, &C3DModelView::OnSurfaceSize, this);
    SetupPalette();
    m_hGLRC = m_pDC->Target()->Context();
    // InitOpenGL reads strings and sets state, which needs a current context, so this has to come
    // before it.
    MakeCurrent(true);
    m_pDC->DisableSwapWait();
    InitOpenGL();
}

bool C3DModelView::SetupPixelFormat(std::uint32_t flags) {
    if (m_pDC == nullptr || m_pDC->Formats() == nullptr) {
        zentra::platform::DebugOutput("ChoosePixelFormat Failed.\n");
        return false;
    }
    zentra::check::PixelFormatRequest request;
    request.flags = flags;
    request.targetIsWindow = true;
    // A positive number already held by the view wins over the stored setting: 7 is requested as
    // 7, while the initial -1 makes the environment supply the index.
    request.storedIndex = m_nPixelFormat > 0 ? m_nPixelFormat : m_env.pixelFormatIndex();
    zentra::check::PixelFormatChoice choice;
    // The chooser works on the descriptor list and calls back with the number it wants set; the
    // callback applies it to the surface and reports whether that worked.
    const bool set = zentra::check::ChooseAndSetPixelFormat(
        m_pDC->Formats()->Descriptors(), request,
        [this](int number, const PixelFormatDescriptor&) { return m_pDC->SetPixelFormat(this, number); }, &choice);
    // When the choice did not come from the stored index, m_nPixelFormat keeps its value. Code
    // that needs the format really in use asks the target instead, as SetupPalette and InitOpenGL
    // do.
    if (set && choice.storedIndexApplied) {
        m_nPixelFormat = m_pDC->Target()->GetPixelFormat();
    }
    return set;
}

// Acts only on formats flagged as needing a palette; for others the window keeps its colormap and
// m_pOldPalette is not touched. It needs the pixel format to be set already, since a number of 0
// ends it at once.
void C3DModelView::SetupPalette() {
    if (m_pDC == nullptr || m_pDC->Target()->GetPixelFormat() == 0) {
        return;
    }
    const zentra::platform::GlxFormat* format = m_pDC->Formats()->Format(m_pDC->Target()->GetPixelFormat());
    if (format == nullptr || (format->descriptor.dwFlags & zentra::PFD_NEED_PALETTE) == 0) {
        return;
    }
    m_palette = view::BuildPalette(format->descriptor);
    if (m_palette.empty()) {
        return;
    }
    // A palette visual takes the palette as a colormap of its own, installed on the surface.
    Display* display = m_pDC->Formats()->XDisplay();
    const Window window = m_pDC->Target()->XWindow();
    XWindowAttributes attributes{};
    // X reports request errors later than the call that caused them, and Xlib's default handler
    // ends the process. The trap therefore spans all the colormap requests below; a failure costs
    // correct colours but not the program.
    zentra::platform::X11ErrorTrap trap(display);
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.visual == nullptr) {
        return;
    }
    // AllocAll reserves each cell as writable, which XStoreColors below requires. The server
    // accepts it only for visuals whose colormaps can be changed.
    const Colormap colormap = XCreateColormap(display, window, attributes.visual, AllocAll);
    // The smaller size wins, so no cell beyond the visual's colormap is written: a palette of 256
    // entries on a visual with 16 stores 16 colours.
    std::vector<XColor> colors(std::min<std::size_t>(m_palette.size(), static_cast<std::size_t>(attributes.visual->map_entries)));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i].pixel = i;
        // Widens 8 bits to the 16 bits X expects over the full range: 0 stays 0, 128 becomes 32896
        // and 255 becomes 65535.
        colors[i].red = static_cast<unsigned short>(m_palette[i].red * 257);
        colors[i].green = static_cast<unsigned short>(m_palette[i].green * 257);
        colors[i].blue = static_cast<unsigned short>(m_palette[i].blue * 257);
        colors[i].flags = DoRed | DoGreen | DoBlue;
    }
    XStoreColors(display, colormap, colors.data(), static_cast<int>(colors.size()));
    // Kept so that the destructor can give the window its former colormap back.
    m_pOldPalette = attributes.colormap;
    XSetWindowColormap(display, window, colormap);
    trap.ErrorSeen();
}

// Runs once the context is current. The renderer string decides the driver class, which in turn
// helps decide the draw buffer, so these steps keep their order. Failures of the separate stages
// are gathered in one flag and lead to one warning at the end.
void C3DModelView::InitOpenGL() {
    if (m_pDC == nullptr || m_hGLRC == nullptr) {
        return;
    }
    const int setting = m_env.drawBufferSetting();
    const unsigned version = m_env.systemVersion();
    const char* glVersion = nullptr;
    const char* renderer = nullptr;
    bool failed = !RunGuardedGl([&] {
        glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    });
    m_nOpenGL_ICD = view::ClassifyRenderer(renderer);
    // The composition query is handed over as a function, not as a result.
    m_dwDrawBuffer = view::DrawBufferMode(setting, m_nOpenGL_ICD, version, m_env.compositionEnabled);
    zentra::platform::DebugOutput(view::InitOpenGLDiagnostic(renderer, glVersion, m_nOpenGL_ICD, m_dwDrawBuffer));

    // Stands in until a usable size is known. OnSize records the size even without a context, so
    // this applies only if no positive size has arrived yet.
    if (m_nClientWidth <= 0) {
        m_nClientWidth = 1024;
        m_nClientHeight = 768;
    }
    Display* display = m_pDC->Target()->ContextDisplay();
    {
        view::GlFailureGuard guard(display);
        const bool completed = RunGuardedGl([&] { SetupGLState(wxSize(m_nClientWidth, m_nClientHeight)); });
        // Failed() comes first in the expression so that it is evaluated whatever the other two
        // say; it empties the error flags before the next stage starts.
        failed = guard.Failed() || !completed || failed;
    }
    {
        // Loads identity matrices and reads them back, so that the copies hold valid values before
        // any camera is set. Model-view comes last, leaving it as the selected matrix mode.
        view::GlFailureGuard guard(display);
        const bool completed = RunGuardedGl([&] {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glGetDoublev(GL_PROJECTION_MATRIX, m_dProjection);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glGetDoublev(GL_MODELVIEW_MATRIX, m_dModelView);
        });
        failed = guard.Failed() || !completed || failed;
    }
    m_nViewport[0] = 0;
    m_nViewport[1] = 0;
    m_nViewport[2] = m_nClientWidth;
    m_nViewport[3] = m_nClientHeight;
    m_bRebuildLists = 1;
    const zentra::platform::GlxFormat* format = m_pDC->Formats()->Format(m_pDC->Target()->GetPixelFormat());
    m_pfd = format != nullptr ? format->descriptor : PixelFormatDescriptor{};
    // A driver fault inside RunGuardedGl has already set this flag and queued the same message, so
    // the test keeps the user from seeing it twice.
    if (failed && !m_bDriverFaultShown) {
        m_bDriverFaultShown = true;
        m_env.showWarning(view::kInitFailureMessage);
    }
}

int C3DModelView::SetupGLState(const wxSize& clientSize) {
    zentra::render::SetUpContext(CurrentFrameState(), clientSize.GetWidth(), clientSize.GetHeight());
    return 1;
}

// Counterpart of SetAppearance: the two list the same fields, so a field added to one must be
// added to the other, or it is lost when an appearance is read and set back.
zentra::render::Appearance C3DModelView::CurrentAppearance() const {
    zentra::render::Appearance look;
    look.alpha = m_nAlpha;
    look.smoothShade = m_bSmoothShade;
    look.lineSmooth = m_bLineSmooth;
    look.noDepthWrite = m_bNoDepthWrite;
    look.backTop = m_crBackTop;
    look.backBottom = m_crBackBottom;
    look.displayMode = m_nDisplayMode;
    look.drawFlags = m_dwDrawFlags;
    return look;
}

// Only stores the values. It neither marks the lists stale nor asks for a repaint, so the caller
// must do what the change requires.
void C3DModelView::SetAppearance(const zentra::render::Appearance& look) {
    m_nAlpha = look.alpha;
    m_bSmoothShade = look.smoothShade;
    m_bLineSmooth = look.lineSmooth;
    m_bNoDepthWrite = look.noDepthWrite;
    m_crBackTop = look.backTop;
    m_crBackBottom = look.backBottom;
    m_nDisplayMode = look.displayMode;
    m_dwDrawFlags = look.drawFlags;
}

zentra::render::FrameState C3DModelView::CurrentFrameState() const {
    zentra::render::FrameState state;
    state.appearance = CurrentAppearance();
    state.masks = Masks();
    zentra::render::Camera& camera = state.camera;
    std::copy(std::begin(m_dCenter), std::end(m_dCenter), camera.center);
    std::copy(std::begin(m_dModelView), std::end(m_dModelView), camera.modelView);
    camera.radius = m_dViewRadius;
    camera.zoom = m_dZoomFactor;
    camera.pixelScale = GlPixelScale();
    // Only a double-buffered format gets an explicit buffer; otherwise the default of FrameState
    // stands. RenderFrame overrides the value with 0 because it selects the buffer itself.
    if ((m_pfd.dwFlags & zentra::PFD_DOUBLEBUFFER) != 0) {
        state.drawBuffer = view::DrawBufferOf(m_dwDrawBuffer);
    }
    return state;
}

// Both the context and the drawable must match, since the same context bound to another window
// would draw elsewhere. Testing m_hGLRC first also protects the use of m_pDC: DestroyGLContext
// clears the context before it releases the surface.
bool C3DModelView::OurContextIsCurrent() const {
    return m_hGLRC != nullptr && glXGetCurrentContext() == m_hGLRC &&
           glXGetCurrentDrawable() == m_pDC->Target()->XWindow();
}

// With false this releases nothing; the context stays current. A result of true means that the
// view has a context and the driver has not faulted, not that the switch succeeded, so callers
// that depend on it test OurContextIsCurrent.
bool C3DModelView::MakeCurrent(bool make) {
    if (m_hGLRC == nullptr || m_pDC == nullptr) {
        return false;
    }
    if (zentra::platform::DriverFaulted()) {
        return false;  // a driver that has faulted is not called again
    }
    if (make && !OurContextIsCurrent()) {
        m_pDC->Target()->MakeCurrent();  // a failure (an X error) is trapped and ignored
    }
    return true;
}

// Returns true only if the function ran to its end. Any other outcome is passed to
// DriverFaultSeen, so callers need only stop and do not report it themselves.
template <typename F>
bool C3DModelView::RunGuardedGl(F&& function) {
    const zentra::platform::DriverCall call = zentra::platform::GuardDriverCall(function);
    if (call == zentra::platform::DriverCall::kCompleted) {
        return true;
    }
    DriverFaultSeen();
    return false;
}

void C3DModelView::DriverFaultSeen() {
    if (m_bDriverFaultShown) {
        return;
    }
    m_bDriverFaultShown = true;
    zentra::platform::DebugOutput(std::string("C3DModelView: ") + zentra::platform::DriverFaultDescription() +
                                  "; the view draws no more.\n");
    // Not from inside a paint or a timer handler: the warning waits for the event loop.
    CallAfter([this] { m_env.showWarning(view::kInitFailureMessage); });
}

// May be called repeatedly: an existing surface and existing lists are kept. OnUpdate and
// OnInitialUpdate both rely on this.
void C3DModelView::CreateContextAndLists() {
    if (m_pDC == nullptr) {
        CreateGLContext();
    }
    // Lists are only allocated in the view's own context.
    if (m_nListBase == 0 && m_hGLRC != nullptr && MakeCurrent(true)) {
        // Reserves four consecutive names, of which the test scene and the model fill the first
        // two. glGenLists returns 0 on failure, which is also the mark for "no lists", so a later
        // call tries again.
        RunGuardedGl([&] { m_nListBase = glGenLists(4); });
    }
}

// Compiles the lists from the current masks, angle and pixel scale, then schedules a paint. It
// returns 0 on success and failure alike, so the result tells the caller nothing.
int C3DModelView::RebuildDisplayLists(int) {
    wxBusyCursor wait;
    if (!MakeCurrent(true)) {
        return 0;
    }
    const bool built = RunGuardedGl([&] {
        if (m_nListBase != 0) {
            glDeleteLists(m_nListBase, 1);
            glDeleteLists(m_nListBase + 1, 1);
            glDeleteLists(m_nListBase + 2, 1);
        }
        // A mesh scene takes precedence over the test scene, and that over the document's model.
        // FitView picks its bounding box in the same order; if the two differed, the camera would
        // be fitted to something that is not drawn.
        if (m_pMeshScene != nullptr && m_nListBase != 0) {
            m_pMeshScene->CompileSceneLists(m_nListBase, m_nAngle);
        } else if (m_bTestScene != 0) {
            BuildTestSceneLists();
        } else {
            BuildModelLists(1, nullptr);
        }
    });
    if (!built) {
        return 0;
    }
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(true);
        // For this driver class Update paints at once instead of waiting for the event loop, and
        // the second Refresh asks for one more paint after it.
        if (m_nOpenGL_ICD == view::ICD_INTEL) {
            surface->Update();
            surface->Refresh(false);
        }
    }
    return 0;
}

// Clearing m_hGLRC makes the drawing and camera code treat the view as having no context from here
// on.
void C3DModelView::DestroyGLContext() {
    if (m_pDC != nullptr && m_hGLRC != nullptr) {
        MakeCurrent(true);
        // GLX puts off destroying a context while it is current, so it is released before the
        // surface that owns it goes.
        m_pDC->Target()->ReleaseCurrent();
        m_hGLRC = nullptr;
        m_pfd = PixelFormatDescriptor{};
        m_pfd.nSize = 0;
        m_pfd.nVersion = 0;
    }
    // The surface record owns the context; releasing it deletes the context.
    m_pDC.reset();
}

// ---------------------------------------------------------------------------------------------
// Framework entries

void C3DModelView::OnInitialUpdate() {
    // OnUpdate returns early without a model or a usable box, so the context may still be missing
    // afterwards; the call to CreateContextAndLists below covers that case.
    OnUpdate();
    if (m_bInitDirValid != 0) {
        m_vViewDir = m_vInitViewDir;
        m_vScreenRight = m_vInitScreenRight;
    }
    CreateContextAndLists();
    MakeCurrent(true);

    if (OurContextIsCurrent()) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Gives an isometric start. The second angle has a cosine of 0.57735, or 1/sqrt(3), so the
        // world direction (1, -1, 1) lands on the eye's z axis and all three world axes are
        // foreshortened equally.
        glRotatef(-45.0f, 0.0f, 0.0f, 1.0f);
        glRotatef(-54.73561f, 1.0f, 1.0f, 0.0f);
        glGetDoublev(GL_MODELVIEW_MATRIX, m_dModelView);
    }
    m_bRebuildLists = 1;
    FitView();
    // Preset directions count only if both are non-zero and perpendicular; otherwise they are
    // dropped. With usable ones the immediate rebuild is skipped, and the flag set above lets the
    // next frame build the lists.
    bool rebuild = true;
    if (m_bInitDirValid != 0) {
        if (!m_vInitViewDir.IsZero() && !m_vInitScreenRight.IsZero() && m_vInitViewDir.IsPerpendicular(m_vInitScreenRight)) {
            rebuild = false;
        } else {
            m_bInitDirValid = 0;
        }
    }
    if (rebuild) {
        RebuildDisplayLists();
    }

    if (OurContextIsCurrent()) {
        if (m_nDisplayMode != 0) {
            glDisable(GL_LIGHTING);
        } else {
            glEnable(GL_LIGHTING);
        }
    }
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(true);
    }
}

// Needs a model even for the test scene, but the model must have a bounding box only when it is
// the thing shown. The lists are just marked stale here; the next paint compiles them.
void C3DModelView::OnUpdate() {
    if (m_pModel == nullptr) {
        return;
    }
    if (m_bTestScene == 0) {
        double minimum[3];
        double maximum[3];
        if (!GetModelBox(minimum, maximum)) {
            return;
        }
    }
    if (GetHandle() == nullptr) {
        return;
    }
    CreateContextAndLists();
    m_bRebuildLists = 1;
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(false);
    }
}

void C3DModelView::OnEraseBackground(wxEraseEvent&) {
    // OpenGL covers the whole client area: nothing to erase.
}

void C3DModelView::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize size = GetClientSize();
    if (wxWindow* surface = GetGLWindow()) {
        surface->SetSize(0, 0, size.GetWidth(), size.GetHeight());
    }
    // The GL surface has the client area's physical pixels.
    const wxPoint pixels = ClientToGlPixels(wxPoint(size.GetWidth(), size.GetHeight()));
    const int cx = pixels.x;
    const int cy = pixels.y;
    // An empty area leaves the last usable size in place, so the projection is never computed from
    // a zero width or height.
    if (cx <= 0 || cy <= 0) {
        return;
    }
    m_nClientHeight = cy;
    m_nClientWidth = cx;
    if (m_hGLRC == nullptr || !MakeCurrent(true)) {
        return;
    }
    if (m_bRebuildLists == 0 && (m_pfd.dwFlags & zentra::PFD_DOUBLEBUFFER) != 0) {
        glDrawBuffer(view::DrawBufferOf(m_dwDrawBuffer));
    }
    // Viewport and projection are set before UpdateViewTransform, which reads both back from the
    // context; the other way round, picking would work with the old size.
    glViewport(0, 0, cx, cy);
    ApplyProjection();
    UpdateViewTransform();
}

void C3DModelView::OnSurfaceSize(wxSizeEvent& event) {
    event.Skip();
    SurfaceResized();
}

// Sets only the viewport again, from the size OnSize stored. The projection depends on that same
// size and needs no second update.
void C3DModelView::SurfaceResized() {
    if (m_hGLRC == nullptr || m_nClientWidth <= 0 || m_nClientHeight <= 0 || !MakeCurrent(true)) {
        return;
    }
    // The toolkit has just asked the server to resize the window; the driver reads the window's
    // size when the viewport changes, so the request must have reached the server first.
    XFlush(m_pDC->Formats()->XDisplay());
    glViewport(0, 0, m_nClientWidth, m_nClientHeight);
}

// ---------------------------------------------------------------------------------------------
// Frame

void C3DModelView::OnDraw(wxDC* dc) {
    if (dc == nullptr || m_hGLRC == nullptr || zentra::platform::DriverFaulted()) {
        return;
    }
    const std::uint32_t t0 = m_env.clock();
    // A failed frame leaves the picture incomplete; the next one starts afresh. A frame that
    // faults or hangs inside the driver ends the drawing for good (see RunGuardedGl).
    auto renderGuarded = [&] {
        // The catch sits inside the guarded function, so an exception counts as a completed call
        // and the view goes on drawing; only a driver failure makes this return false.
        return RunGuardedGl([&] {
            try {
                RenderFrame(dc);
            } catch (...) {
            }
        });
    };
    if (!renderGuarded()) {
        return;
    }
    // In this combination the picture went to the front buffer. A second pass draws the same frame
    // into the back buffer with the swap held back, so that both hold it, and then the real mode
    // is restored.
    if (m_nOpenGL_ICD == view::ICD_INTEL && m_dwDrawBuffer == view::DRAWBUFFER_FRONT_COMPOSED &&
        view::IsSystemVersion60(m_env.systemVersion()) && m_env.compositionEnabled() != 0) {
        const std::uint32_t mode = m_dwDrawBuffer;
        m_dwDrawBuffer = view::DRAWBUFFER_BACK;
        m_bNoSwap = 1;
        renderGuarded();
        m_dwDrawBuffer = mode;
    }
    m_bNoSwap = 0;
    // Minus one means "not measured yet": one frame is timed, including a second pass if there was
    // one, and later frames keep that value until it is reset.
    if (m_nFrameTime == -1) {
        m_nFrameTime = view::FrameTimeBetween(t0, m_env.clock());
    }
}

void C3DModelView::RenderFrame(wxDC* dc) {
    const GLuint base = m_nListBase;
    MakeCurrent(true);
    // A base that no longer names a list in this context forces a rebuild, whatever the flag says.
    if (!glIsList(base)) {
        m_bRebuildLists = 1;
    }
    const unsigned drawBuffer = view::DrawBufferOf(m_dwDrawBuffer);
    // Selecting the back buffer is an error in a context without one, so single-buffered formats
    // are left alone.
    if ((m_pfd.dwFlags & zentra::PFD_DOUBLEBUFFER) != 0) {
        glDrawBuffer(drawBuffer);
    }
    if (m_bRebuildLists != 0) {
        // Cleared before the rebuild because RebuildDisplayLists asks for another paint; with the
        // flag still set, that paint would rebuild again, and so on without end.
        m_bRebuildLists = 0;
        if (glIsList(base)) {
            glDeleteLists(base, 4);
        }
        RebuildDisplayLists();
    }
    // The camera's rotation is the context's model-view matrix; the frame applies the centre.
    glMatrixMode(GL_MODELVIEW);
    glGetDoublev(GL_MODELVIEW_MATRIX, m_dModelView);
    zentra::render::FrameState state = CurrentFrameState();
    state.drawBuffer = 0;  // chosen above, before the lists were built
    zentra::render::DrawFrame(state, base);

    if (view::SwapAfterFrame(m_pfd.dwFlags, drawBuffer, m_bNoSwap)) {
        SwapFrameBuffers();
    }
    // Waits until the commands have been carried out, so that the time measured in OnDraw covers
    // the drawing and not just its submission.
    glFinish();
    if (view::IsSystemVersion60(m_env.systemVersion()) && m_env.compositionEnabled() != 0) {
        CopyFrontBufferToWindow(dc);
    }
    MakeCurrent(false);
    m_bNoSwap = 0;
}

void C3DModelView::SwapFrameBuffers() {
    m_pDC->Target()->SwapBuffers();
}

// Reads the front buffer back and puts it into the window with plain X calls. The size comes from
// the GL viewport and is therefore in physical pixels; the device context passed in is not used.
void C3DModelView::CopyFrontBufferToWindow(wxDC*) {
    wxWindow* surface = GetGLWindow();
    if (surface == nullptr || surface->GetClientSize().GetHeight() <= 0) {
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2];
    const int h = viewport[3];
    if (w <= 0 || h <= 0) {
        return;
    }
    view::FrontBufferImage image;
    image.width = w;
    image.height = h;
    image.stride = view::Stride32(w);
    image.bits.assign(static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(h), 0);
    // A double-buffered context reads from the back buffer by default, so the front one has to be
    // named.
    glReadBuffer(GL_FRONT);
    // Rows are written without padding, w * 4 bytes each, so 100 pixels take 400 bytes. The row
    // copy below steps by image.stride, which must be that same length.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits.data());
    view::SwapRedBlue(image.bits);

    // Into the window at (0, 0): an X image of the same layout (32-bit pixels, blue in the low
    // byte), rows turned top-down. Other visual layouts take no copy.
    Display* display = m_pDC->Formats()->XDisplay();
    const Window window = m_pDC->Target()->XWindow();
    XWindowAttributes attributes{};
    zentra::platform::X11ErrorTrap trap(display);
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.visual != nullptr &&
        attributes.depth >= 24 && attributes.visual->red_mask == 0xFF0000 && attributes.visual->green_mask == 0xFF00 &&
        attributes.visual->blue_mask == 0xFF) {
        std::vector<char> topDown(image.bits.size());
        for (int row = 0; row < h; ++row) {
            // OpenGL delivers the bottom row first and X expects the top one: with three rows,
            // target row 0 takes source row 2, row 1 stays and row 2 takes row 0.
            std::memcpy(topDown.data() + static_cast<std::size_t>(row) * image.stride,
                        image.bits.data() + static_cast<std::size_t>(h - 1 - row) * image.stride,
                        static_cast<std::size_t>(image.stride));
        }
        XImage* ximage = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                      topDown.data(), static_cast<unsigned>(w), static_cast<unsigned>(h), 32,
                                      image.stride);
        if (ximage != nullptr) {
            // States the order the bytes really have, blue first, so that Xlib converts them if
            // the server uses the other order.
            ximage->byte_order = LSBFirst;
            GC gc = XCreateGC(display, window, 0, nullptr);
            XPutImage(display, window, gc, ximage, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
            XFreeGC(display, gc);
            // XDestroyImage frees the data pointer along with the image, which must not happen to
            // memory owned by a vector.
            ximage->data = nullptr;  // the rows belong to topDown
            XDestroyImage(ximage);
        }
    }
    trap.ErrorSeen();
    // Kept, with its rows still bottom-up, even when the visual's layout ruled out the copy to the
    // window; the counter goes up in that case too.
    m_frontCopy = std::move(image);
    ++m_nFrontCopies;
}

int C3DModelView::DrawAxisTriad() {
    zentra::render::DrawAxisTriad(GlPixelScale());
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Scene lists and masks

zentra::render::SceneMasks C3DModelView::Masks() const {
    zentra::render::SceneMasks masks;
    masks.showVertex = m_bShowVertex;
    masks.showLine = m_bShowLine;
    masks.showFace = m_bShowFace;
    return masks;
}

void C3DModelView::BuildTestSceneLists() {
    if (m_nListBase == 0) {
        return;
    }
    zentra::render::CompileTestScene(m_nListBase, Masks(), m_nAngle, GlPixelScale());
}

// The kind only acts as a switch: zero or less builds nothing, and any positive value builds the
// same lists.
void C3DModelView::BuildModelLists(int kind, const int*) {
    if (kind <= 0 || m_pModel == nullptr || m_nListBase == 0) {
        return;
    }
    zentra::render::CompileModel(m_nListBase, *m_pModel, Masks(), GlPixelScale());
}

// Only marks the lists; RenderFrame does the work at the next paint. The previous value is
// returned so that a caller can put it back.
int C3DModelView::SetRebuildLists(int value) {
    const int previous = m_bRebuildLists;
    m_bRebuildLists = value;
    return previous;
}

// Switching on only stores the flag. Switching off also ends the animation and the drawing test
// and restarts the timer.
int C3DModelView::SetTestSceneMode(int on) {
    const int previous = m_bTestScene;
    m_bTestScene = on;
    if (on == 0) {
        SetAnimate(0);
        m_bDrawTest = 0;
        StopAnimationTimer();
        StartAnimationTimer();
    }
    return previous;
}

namespace {

void ToggleMask(int& mask) {
    mask = mask == 0 ? 1 : 0;
}

}  // namespace

// The masks are compiled into the lists rather than tested while drawing, so a toggle has no
// visible effect until the lists are rebuilt. The same holds for lines and faces below.
void C3DModelView::OnShowVertex(wxCommandEvent&) {
    ToggleMask(m_bShowVertex);
    SetRebuildLists(1);
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(false);
    }
}

void C3DModelView::OnShowLine(wxCommandEvent&) {
    ToggleMask(m_bShowLine);
    SetRebuildLists(1);
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(false);
    }
}

void C3DModelView::OnShowFace(wxCommandEvent&) {
    ToggleMask(m_bShowFace);
    SetRebuildLists(1);
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(false);
    }
}

void C3DModelView::OnUpdateShowVertex(wxUpdateUIEvent& event) {
    event.Check(m_bShowVertex != 0);
}

void C3DModelView::OnUpdateShowLine(wxUpdateUIEvent& event) {
    event.Check(m_bShowLine != 0);
}

void C3DModelView::OnUpdateShowFace(wxUpdateUIEvent& event) {
    event.Check(m_bShowFace != 0);
}

// ---------------------------------------------------------------------------------------------
// Status text (the animation timer, the drawing test and their commands are in ViewDrawingTest.cpp)

void C3DModelView::SetStatusText(const wxString& text) {
    // Without a registered receiver the text is simply dropped.
    if (m_statusText) {
        m_statusText(text);
    }
}

// ---------------------------------------------------------------------------------------------
// Camera

void C3DModelView::ApplyProjection() {
    if (m_nClientWidth <= 0 || m_nClientHeight <= 0) {
        return;
    }
    const nav::OrthoBox box = nav::ProjectionBox(m_nClientWidth, m_nClientHeight, m_dViewRadius, m_dZoomFactor);
    // The projection must not go into some other context that happens to be current. In that case
    // nothing changes, and UpdateViewTransform goes on with its last copies.
    if (!OurContextIsCurrent()) {
        return;
    }
    // Leaves the projection as the selected matrix mode; the callers follow with
    // UpdateViewTransform, which switches back to model-view.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(box.left, box.right, box.bottom, box.top, box.nearVal, box.farVal);
}

void C3DModelView::SetZoomFactor(double zoom) {
    m_dZoomFactor = zoom;
    // The projection is the view's context's: make sure that is the one changed.
    MakeCurrent(true);
    ApplyProjection();
    UpdateViewTransform();
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(false);
    }
}

void C3DModelView::RotateView(double ay, double ax, double az) {
    MakeCurrent(true);
    if (OurContextIsCurrent()) {
        GLdouble current[16];
        glMatrixMode(GL_MODELVIEW);
        glGetDoublev(GL_MODELVIEW_MATRIX, current);
        // The new turns are loaded first and the old matrix is multiplied in behind them, giving
        // Ry * Rx * Rz * old. A vertex thus meets the old rotation first, and the view turns about
        // the screen's axes instead of the model's.
        glLoadIdentity();
        glRotated(ay, 0.0, 1.0, 0.0);
        glRotated(ax, 1.0, 0.0, 0.0);
        glRotated(az, 0.0, 0.0, 1.0);
        glMultMatrixd(current);
    }
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(false);
    }
    UpdateViewTransform();
    MakeCurrent(false);
}

void C3DModelView::MoveCenter(double dx, double dy, double dz) {
    MakeCurrent(true);
    // The centre moves against the requested shift: from x = 10, a dx of 4 leads to 6. The GL
    // matrix is not touched, because the centre is applied only when a frame is drawn.
    m_dCenter[0] -= dx;
    m_dCenter[1] -= dy;
    m_dCenter[2] -= dz;
    if (wxWindow* surface = GetGLWindow()) {
        surface->Refresh(true);
    }
    UpdateViewTransform();
    MakeCurrent(false);
}

// Resets centre, radius and zoom but keeps the rotation. It needs a model even when the mesh or
// test scene supplies the box; an unusable model box leaves the camera as it was.
void C3DModelView::FitView() {
    if (m_pModel == nullptr) {
        return;
    }
    double minimum[3];
    double maximum[3];
    if (m_pMeshScene != nullptr) {
        std::copy(m_pMeshScene->Minimum(), m_pMeshScene->Minimum() + 3, minimum);
        std::copy(m_pMeshScene->Maximum(), m_pMeshScene->Maximum() + 3, maximum);
    } else if (m_bTestScene != 0) {
        std::copy(std::begin(nav::kTestSceneMin), std::end(nav::kTestSceneMin), minimum);
        std::copy(std::begin(nav::kTestSceneMax), std::end(nav::kTestSceneMax), maximum);
    } else if (!GetModelBox(minimum, maximum)) {
        return;
    }
    const nav::FitResult fit = nav::FitToBox(minimum, maximum);
    std::copy(std::begin(fit.center), std::end(fit.center), m_dCenter);
    m_dViewRadius = fit.radius;
    m_dZoomFactor = 1.0;

    MakeCurrent(true);
    if (OurContextIsCurrent()) {
        glMatrixMode(GL_MODELVIEW);
        glGetDoublev(GL_MODELVIEW_MATRIX, m_dModelView);
        // Only the rotation may stay in the matrix. The centre is kept in m_dCenter and applied
        // per frame, so a translation left here would shift the scene a second time.
        nav::DropTranslation(m_dModelView);
        glLoadMatrixd(m_dModelView);
        ApplyProjection();
    }
    MakeCurrent(false);
    UpdateViewTransform();
}

bool C3DModelView::UpdateViewTransform() {
    // The matrices come from the view's context when it is current; otherwise the copies of the
    // last reading are used (another context's state is never read).
    if (OurContextIsCurrent()) {
        glMatrixMode(GL_MODELVIEW);
        glGetDoublev(GL_MODELVIEW_MATRIX, m_dModelView);
        glMatrixMode(GL_PROJECTION);
        glGetDoublev(GL_PROJECTION_MATRIX, m_dProjection);
        glGetIntegerv(GL_VIEWPORT, m_nViewport);
        // Other code expects model-view to be the selected mode, so it is restored after the
        // projection has been read.
        glMatrixMode(GL_MODELVIEW);
    }
    // Order matters: the inverse comes from the fresh matrix, and the directions come from the
    // inverse. ScreenToModel uses the inverse as well, so without this update picking would follow
    // the previous camera.
    m_matWorldToWindow = nav::WorldToWindowMatrix(m_dCenter, m_dModelView, m_dProjection);
    m_matWindowToWorld = m_matWorldToWindow.Inverse();
    const nav::ViewDirections directions = nav::DirectionsFromWindowToWorld(m_matWindowToWorld);
    m_vViewDir = directions.viewDir;
    m_vScreenRight = directions.screenRight;
    return true;
}

// The point is measured against m_nClientWidth and m_nClientHeight, which are physical pixels, so
// it must be in those too: at scale 2 a logical (100, 50) is passed as (200, 100).
bool C3DModelView::ScreenToModel(const wxPoint& point, C3DPoint& model) const {
    return nav::ScreenToModel(m_matWindowToWorld, point.x, point.y, m_nClientWidth, m_nClientHeight, model);
}

// Asks the canvas, or the view itself while there is none. The fallback to 1 keeps
// GlPixelsToClient from dividing by zero.
double C3DModelView::GlPixelScale() const {
    const wxWindow* surface = GetGLWindow();
    const double scale = (surface != nullptr ? surface : this)->GetContentScaleFactor();
    return scale > 0.0 ? scale : 1.0;
}

// Rounds to the nearest pixel, halves away from zero: at scale 1.5, 101 becomes 151.5 and then
// 152. GlPixelsToClient turns 152 into 101.33 and so back into 101.
wxPoint C3DModelView::ClientToGlPixels(const wxPoint& client) const {
    const double scale = GlPixelScale();
    return wxPoint(static_cast<int>(std::lround(client.x * scale)), static_cast<int>(std::lround(client.y * scale)));
}

wxPoint C3DModelView::GlPixelsToClient(const wxPoint& pixels) const {
    const double scale = GlPixelScale();
    return wxPoint(static_cast<int>(std::lround(pixels.x / scale)), static_cast<int>(std::lround(pixels.y / scale)));
}

bool C3DModelView::GetModelBox(double minimum[3], double maximum[3]) const {
    if (m_pModel == nullptr) {
        for (int i = 0; i < 3; ++i) {
            // Without a model the box is inside out, minimum above maximum, so it cannot pass for
            // a real one, and the first point merged into it would set both ends.
            minimum[i] = 99999.99999;
            maximum[i] = -99999.99999;
        }
        return false;
    }
    return ModelBox(*m_pModel, minimum, maximum);
}

// A null pointer keeps the current direction, which then also becomes the initial one. Nothing is
// checked here: OnInitialUpdate tests the pair and clears the flag if it is unusable.
void C3DModelView::SetInitialDirections(const C3DVector* viewDir, const C3DVector* screenRight, int valid) {
    if (viewDir != nullptr) {
        m_vViewDir = *viewDir;
    }
    if (screenRight != nullptr) {
        m_vScreenRight = *screenRight;
    }
    m_vInitViewDir = m_vViewDir;
    m_vInitScreenRight = m_vScreenRight;
    m_bInitDirValid = valid;
}
