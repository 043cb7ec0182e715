// Draws the tool's own pictures into PNG files: the application icon 128 (16, 32 and 48 pixels for
// the windows; 64, 128 and 256 for the installed icon theme),
// picture 133, a sketch of a correctly drawn drawing-test scene (326x256) shown in the
// information dialog, and the tool-bar buttons of the drawing-test frame (16x15 each: picture 128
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

void DrawIcon(wxGraphicsContext& gc, double s) {
    // A rounded blue tile, a wire cube and a check mark.
    gc.SetPen(wxPen(wxColour(20, 50, 110), std::max(1.0, s / 32.0)));
    gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 0, s, wxColour(70, 140, 230), wxColour(20, 60, 150)));
    gc.DrawRoundedRectangle(0.5, 0.5, s - 1.0, s - 1.0, s / 6.0);
    const double u = s / 32.0;
    gc.SetPen(wxPen(wxColour(220, 235, 255), std::max(1.0, 1.5 * u)));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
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
    gc.SetPen(wxPen(wxColour(120, 230, 90), std::max(1.5, 3.5 * u)));
    wxGraphicsPath check = gc.CreatePath();
    check.MoveToPoint(13 * u, 21 * u);
    check.AddLineToPoint(18 * u, 27 * u);
    check.AddLineToPoint(28 * u, 12 * u);
    gc.StrokePath(check);
}

void Sphere(wxGraphicsContext& gc, double cx, double cy, double r, const wxColour& light,
            const wxColour& dark) {
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(gc.CreateRadialGradientBrush(cx - r / 3, cy - r / 3, cx, cy, r * 1.2, light, dark));
    gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
}

void Cube(wxGraphicsContext& gc, double cx, double cy, double e, double angle, int alpha) {
    // A cube turned about the vertical axis and tipped towards the viewer; faces drawn back to
    // front, shaded by how much they face the light.
    const double c = std::cos(angle), s = std::sin(angle), tilt = 0.45;
    const double ct = std::cos(tilt), st = std::sin(tilt);
    struct P { double x, y, z; };
    auto turn = [&](P p) {
        const P r{c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
        return P{r.x, ct * r.y - st * r.z, st * r.y + ct * r.z};
    };
    const P corners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                          {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const int faces[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6},
                             {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}};
    const P normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    P t[8];
    for (int i = 0; i < 8; ++i) t[i] = turn(corners[i]);
    int order[6] = {0, 1, 2, 3, 4, 5};
    std::sort(order, order + 6, [&](int a, int b) { return turn(normals[a]).z < turn(normals[b]).z; });
    for (int f : order) {
        const P n = turn(normals[f]);
        if (alpha == 255 && n.z <= 0) continue;
        const double light = std::clamp(0.35 + 0.65 * (0.3 * n.x + 0.6 * n.y + 0.75 * n.z), 0.2, 1.0);
        wxGraphicsPath path = gc.CreatePath();
        for (int k = 0; k < 4; ++k) {
            const P& p = t[faces[f][k]];
            const wxPoint2DDouble q(cx + p.x * e, cy - p.y * e);
            if (k == 0) path.MoveToPoint(q); else path.AddLineToPoint(q);
        }
        path.CloseSubpath();
        gc.SetBrush(wxBrush(wxColour(static_cast<unsigned char>(230 * light),
                                     static_cast<unsigned char>(80 * light),
                                     static_cast<unsigned char>(50 * light), alpha)));
        gc.SetPen(wxPen(wxColour(60, 20, 10, alpha), 1));
        gc.DrawPath(path);
    }
}

wxImage DrawSample() {
    const int w = 326, h = 256;
    wxImage image = NewImage(w, h);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    // Background gradient.
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(gc->CreateLinearGradientBrush(0, 0, 0, h, wxColour(30, 40, 90), wxColour(170, 190, 230)));
    gc->DrawRectangle(0, 0, w, h);
    // Stippled diagonals and corner points.
    wxPen dotted(wxColour(255, 255, 255), 1, wxPENSTYLE_DOT);
    gc->SetPen(dotted);
    gc->StrokeLine(20, 20, w - 20, h - 20);
    gc->StrokeLine(w - 20, 20, 20, h - 20);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(wxColour(255, 255, 120)));
    for (const auto& p : {wxPoint(20, 20), wxPoint(w - 20, 20), wxPoint(20, h - 20), wxPoint(w - 20, h - 20)}) {
        gc->DrawRectangle(p.x - 2, p.y - 2, 5, 5);
    }
    // Wire-frame sphere.
    gc->SetPen(wxPen(wxColour(200, 255, 200), 1));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    for (int k = 0; k < 6; ++k) {
        const double rx = 38 * std::fabs(std::cos(k * M_PI / 6));
        gc->DrawEllipse(163 - rx, 128 - 38, 2 * rx, 76);
        const double ry = 38 * std::sin((k + 0.5) * M_PI / 6);
        const double yy = 128 - 38 * std::cos((k + 0.5) * M_PI / 6);
        gc->StrokeLine(163 - ry, yy, 163 + ry, yy);
    }
    // Two lit spheres, two cubes (the second translucent).
    Sphere(*gc, 80, 170, 34, wxColour(255, 255, 210), wxColour(160, 120, 20));
    Sphere(*gc, 250, 80, 28, wxColour(220, 255, 220), wxColour(30, 120, 50));
    Cube(*gc, 90, 75, 20, 0.6, 255);
    Cube(*gc, 245, 175, 22, 1.0, 130);
    // Axis triad in the lower left corner.
    const wxPoint2DDouble o(36, h - 36);
    gc->SetPen(wxPen(wxColour(255, 40, 40), 2));
    gc->StrokeLine(o.m_x, o.m_y, o.m_x + 24, o.m_y + 6);
    gc->SetPen(wxPen(wxColour(40, 230, 40), 2));
    gc->StrokeLine(o.m_x, o.m_y, o.m_x, o.m_y - 24);
    gc->SetPen(wxPen(wxColour(60, 90, 255), 2));
    gc->StrokeLine(o.m_x, o.m_y, o.m_x - 12, o.m_y + 12);
    gc.reset();
    image.ClearAlpha();
    return image;
}

// Tool-bar buttons, 16x15 pixels each, drawn at whole-pixel positions so that they stay crisp.
void DrawNewButton(wxGraphicsContext& gc, double x0) {
    // A white sheet with a folded corner.
    wxGraphicsPath sheet = gc.CreatePath();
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
    mark.AddArc(x0 + 8.0, 5.0, 2.5, M_PI, 2.5 * M_PI, true);
    mark.AddLineToPoint(x0 + 8.0, 8.5);
    gc.StrokePath(mark);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(255, 255, 255)));
    gc.DrawRectangle(x0 + 7.0, 10.0, 2.0, 2.0);
}

wxImage DrawToolBar(const std::vector<void (*)(wxGraphicsContext&, double)>& buttons) {
    wxImage image = NewImage(16 * static_cast<int>(buttons.size()), 15);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            buttons[i](*gc, 16.0 * static_cast<double>(i));
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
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
        ok = icon.SaveFile(folder + wxString::Format("/icon128-%d.png", size), wxBITMAP_TYPE_PNG) && ok;
    }
    ok = DrawSample().SaveFile(folder + "/bitmap133.png", wxBITMAP_TYPE_PNG) && ok;
    ok = DrawToolBar({DrawAboutButton}).SaveFile(folder + "/toolbar128.png", wxBITMAP_TYPE_PNG) && ok;
    ok = DrawToolBar({DrawNewButton, DrawOpenButton, DrawAboutButton})
             .SaveFile(folder + "/toolbar135.png", wxBITMAP_TYPE_PNG) && ok;
    wxEntryCleanup();
    return ok ? 0 : 1;
}
