// Draws the tool's own pictures into PNG files: the application icon 128 (16, 32 and 48 pixels for
// the windows; 64, 128 and 256 for the installed icon theme) and the tool-bar buttons of the drawing-test frame (16x15 each: picture 128
// with About, picture 135 with New, Open and About side by side). Run once on a display (e.g. scripts/with-xvfb.sh), the files are committed:
//   make_pictures OUTPUT_FOLDER
#include <wx/app.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

// Starts as a fully transparent image, so whatever a drawing leaves uncovered stays see-through in
// the PNG. InitAlpha only adds an opaque alpha channel, which is why each pixel is then set to 0.
wxImage NewImage(int width, int height) {
    wxImage image(width, height);
    image.InitAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetAlpha(x, y, 0);
        }
    }
    return image;
}

// Lays the picture out on a 32-unit grid scaled by u, so one drawing serves each size: for s = 16,
// u is 0.5 and x = 6 becomes pixel 3. The std::max floors keep thin lines visible; the cube's pen
// would be 0.75 wide at 16 pixels and is raised to 1.
void DrawIcon(wxGraphicsContext& gc, double s) {
    // A rounded blue tile, a wire cube and a check mark.
    gc.SetPen(wxPen(wxColour(20, 50, 110), std::max(1.0, s / 32.0)));
    gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 0, s, wxColour(70, 140, 230), wxColour(20, 60, 150)));
    gc.DrawRoundedRectangle(0.5, 0.5, s - 1.0, s - 1.0, s / 6.0);
    const double u = s / 32.0;
    gc.SetPen(wxPen(wxColour(220, 235, 255), std::max(1.0, 1.5 * u)));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    // On the 32 grid the front face spans (6, 11) to (19, 24), and the back face is the same
    // square moved 5 right and 5 up. Nine of the twelve edges are drawn; the three hidden behind
    // the solid are left out.
    const double x0 = 6 * u, y0 = 11 * u, e = 13 * u, d = 5 * u;
    gc.StrokeLine(x0, y0, x0 + e, y0);
    gc.StrokeLine(x0, y0, x0, y0 + e);
    gc.StrokeLine(x0 + e, y0, x0 + e, y0 + e);
    gc.StrokeLine(x0, y0 + e, x0 + e, y0 + e);
    gc.StrokeLine(x0, y0, x0 + d, y0 - d);
    gc.StrokeLine(x0 + e, y0, x0 + e + d, y0 - d);
    gc.StrokeLine(x0 + e, y0 + e, x0 + e + d, y0 + e - d);
    gc.StrokeLine(x0 + d, y0 - d, x0 + e + d, y0 - d);
    gc.StrokeLine(x0 + e + d, y0 - d, x0 + e + d, y0 + e - d);
    // Stroked last, so the mark lies over the cube.
    gc.SetPen(wxPen(wxColour(120, 230, 90), std::max(1.5, 3.5 * u)));
    wxGraphicsPath check = gc.CreatePath();
    check.MoveToPoint(13 * u, 21 * u);
    check.AddLineToPoint(18 * u, 27 * u);
    check.AddLineToPoint(28 * u, 12 * u);
    gc.StrokePath(check);
}

// Tool-bar buttons, 16x15 pixels each, drawn at whole-pixel positions so that they stay crisp.
void DrawNewButton(wxGraphicsContext& gc, double x0) {
    // A white sheet with a folded corner.
    wxGraphicsPath sheet = gc.CreatePath();
    // A one-pixel pen is centred on its path, so coordinates ending in .5 fill whole pixels; on
    // whole numbers the line would smear over two.
    sheet.MoveToPoint(x0 + 3.5, 1.5);
    sheet.AddLineToPoint(x0 + 9.5, 1.5);
    sheet.AddLineToPoint(x0 + 12.5, 4.5);
    sheet.AddLineToPoint(x0 + 12.5, 13.5);
    sheet.AddLineToPoint(x0 + 3.5, 13.5);
    sheet.CloseSubpath();
    gc.SetPen(wxPen(wxColour(60, 60, 60), 1));
    gc.SetBrush(wxBrush(wxColour(255, 255, 255)));
    gc.DrawPath(sheet);
    wxGraphicsPath fold = gc.CreatePath();
    fold.MoveToPoint(x0 + 9.5, 1.5);
    fold.AddLineToPoint(x0 + 9.5, 4.5);
    fold.AddLineToPoint(x0 + 12.5, 4.5);
    gc.StrokePath(fold);
}

void DrawOpenButton(wxGraphicsContext& gc, double x0) {
    // A yellow folder, its front flap open.
    gc.SetPen(wxPen(wxColour(120, 90, 10), 1));
    gc.SetBrush(wxBrush(wxColour(240, 200, 80)));
    wxGraphicsPath back = gc.CreatePath();
    back.MoveToPoint(x0 + 1.5, 3.5);
    back.AddLineToPoint(x0 + 5.5, 3.5);
    back.AddLineToPoint(x0 + 6.5, 4.5);
    back.AddLineToPoint(x0 + 12.5, 4.5);
    back.AddLineToPoint(x0 + 12.5, 12.5);
    back.AddLineToPoint(x0 + 1.5, 12.5);
    back.CloseSubpath();
    gc.DrawPath(back);
    // Only the brush changes: the flap keeps the outline pen, and its bottom edge runs along the
    // folder's own at y = 12.5.
    gc.SetBrush(wxBrush(wxColour(255, 225, 120)));
    wxGraphicsPath flap = gc.CreatePath();
    flap.MoveToPoint(x0 + 3.5, 7.5);
    flap.AddLineToPoint(x0 + 14.5, 7.5);
    flap.AddLineToPoint(x0 + 12.5, 12.5);
    flap.AddLineToPoint(x0 + 1.5, 12.5);
    flap.CloseSubpath();
    gc.DrawPath(flap);
}

void DrawAboutButton(wxGraphicsContext& gc, double x0) {
    // A blue disc with a white question mark.
    gc.SetPen(wxPen(wxColour(20, 50, 130), 1));
    gc.SetBrush(wxBrush(wxColour(50, 110, 210)));
    gc.DrawEllipse(x0 + 1.5, 0.5, 13.0, 13.0);
    gc.SetPen(wxPen(wxColour(255, 255, 255), 2));
    wxGraphicsPath mark = gc.CreatePath();
    mark.MoveToPoint(x0 + 5.5, 5.0);
    // With y pointing down, the arc runs clockwise from the left point (5.5, 5), where the path
    // starts, over the top and right to the bottom (8, 7.5): three quarters of a circle. The line
    // to (8, 8.5) then forms the stem.
    mark.AddArc(x0 + 8.0, 5.0, 2.5, M_PI, 2.5 * M_PI, true);
    mark.AddLineToPoint(x0 + 8.0, 8.5);
    gc.StrokePath(mark);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(255, 255, 255)));
    // Without a pen, whole-number edges fill exactly 2x2 pixels.
    gc.DrawRectangle(x0 + 7.0, 10.0, 2.0, 2.0);
}

// Gives each function its own 16-pixel cell by passing the cell's left edge as x0: three buttons
// make a 48x15 image with cells at 0, 16 and 32.
wxImage DrawToolBar(const std::vector<void (*)(wxGraphicsContext&, double)>& buttons) {
    wxImage image = NewImage(16 * static_cast<int>(buttons.size()), 15);
    {
        // The context copies its pixels back into the image when destroyed, so this inner block
        // must end before the image is returned.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            buttons[i](*gc, 16.0 * static_cast<double>(i));
        }
    }
    return image;
}

}  // namespace

// Returns 2 for wrong usage, 1 without a display or when a picture could not be saved, and 0 when
// all were written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // No application macro is used here, so the object must be installed before wxEntryStart,
    // which initialises the toolkit around it.
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    wxInitAllImageHandlers();
    const wxString folder = wxString::FromUTF8(argv[1]);
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        wxImage icon = NewImage(size, size);
        {
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(icon));
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            DrawIcon(*gc, size);
        }
        // SaveFile stands before "&& ok", so a failed picture does not keep the later ones from
        // being written, yet the failure is remembered.
        ok = icon.SaveFile(folder + wxString::Format("/icon128-%d.png", size), wxBITMAP_TYPE_PNG) && ok;
    }
    ok = DrawToolBar({DrawAboutButton}).SaveFile(folder + "/toolbar128.png", wxBITMAP_TYPE_PNG) && ok;
    // The order matters: the frame cuts its tool-bar picture by position, not by name.
    ok = DrawToolBar({DrawNewButton, DrawOpenButton, DrawAboutButton})
             .SaveFile(folder + "/toolbar135.png", wxBITMAP_TYPE_PNG) && ok;
    wxEntryCleanup();
    return ok ? 0 : 1;
}
