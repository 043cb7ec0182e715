// zentra-render-scene OUTPUT.png [WIDTH HEIGHT]
//
// Draws the drawing-test scene with the program's own view in its default camera (animation angle
// 0) and writes the client area as a PNG file. Needs an X display (scripts/render-scene-picture.sh
// provides a virtual one).
#include "view/C3DModelView.h"
#include "render/CModel.h"
#include "view/ViewSnapshot.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const char* output = argv[1];
    const int width = argc == 4 ? std::atoi(argv[2]) : 326;
    const int height = argc == 4 ? std::atoi(argv[3]) : 256;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "%s: the size must be positive\n", argv[0]);
        return 2;
    }
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(toolkitArgc, toolkitArgv)) {
        std::fprintf(stderr, "%s: cannot start the toolkit (no X display?)\n", argv[0]);
        return 1;
    }
    wxImage::AddHandler(new wxPNGHandler());

    int status = 1;
    {
        // The automatic pixel-format choice and draw buffer, whatever the user's settings say.
        C3DModelView::ViewEnvironment environment;
        environment.pixelFormatIndex = [] { return -1; };
        environment.drawBufferSetting = [] { return -1; };
        CModel model;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "zentra-render-scene", wxPoint(0, 0));
        frame->SetClientSize(width, height);
        auto* view = new C3DModelView(environment);
        view->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height));
        view->SetDocumentModel(&model);
        view->SetAnimate(0);
        view->SetDrawingTest(false);
        view->StopAnimationTimer();
        frame->Show();
        view->OnInitialUpdate();
        if (!zentra::view::WaitUntilViewable(*view)) {
            std::fprintf(stderr, "%s: the view did not appear on the display\n", argv[0]);
        } else {
            // The first frame after the context's set-up only lays the background; the second is the
            // steady picture.
            zentra::view::DrawFrameNow(*view);
            zentra::view::DrawFrameNow(*view);
            const wxImage image = zentra::view::ReadWindowPicture(*view);
            if (image.IsOk() && image.SaveFile(output, wxBITMAP_TYPE_PNG)) {
                status = 0;
            } else {
                std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output);
            }
        }
        view->SetDocumentModel(nullptr);
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    wxEntryCleanup();
    return status;
}
