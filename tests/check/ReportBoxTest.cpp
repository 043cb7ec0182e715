// The information dialog's report box as GTK draws it: every glyph of the report whole (full
// hinting drops IPAGothic's underscore at 9 points) and scroll bars that show at once that the
// report goes on to the right and below.
#include "check/CZentraCheckerDlg.h"
#include "framework/ResourceIds.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

// GTK and cairo draw a widget into a picture of our own (the toolkit's shared libraries; no
// headers needed): what the widget shows, whatever lies above it on the shared display.
extern "C" {
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;
cairo_surface_t* cairo_image_surface_create(int format, int width, int height);
cairo_t* cairo_create(cairo_surface_t* surface);
void cairo_destroy(cairo_t* cr);
void cairo_surface_flush(cairo_surface_t* surface);
void cairo_surface_destroy(cairo_surface_t* surface);
unsigned char* cairo_image_surface_get_data(cairo_surface_t* surface);
int cairo_image_surface_get_stride(cairo_surface_t* surface);
void gtk_widget_draw(GtkWidget* widget, cairo_t* cr);
int gtk_widget_get_allocated_width(GtkWidget* widget);
int gtk_widget_get_allocated_height(GtkWidget* widget);
}

namespace {

constexpr int kCairoFormatRgb24 = 1;

bool StartToolkit() {
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "report_box_tests";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        return wxEntryStart(argc, argv);
    }();
    return started;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A widget drawn by GTK into a picture of its allocated size.
wxImage DrawWidget(GtkWidget* widget) {
    const int w = gtk_widget_get_allocated_width(widget);
    const int h = gtk_widget_get_allocated_height(widget);
    if (w <= 1 || h <= 1) {
        return wxImage();
    }
    cairo_surface_t* surface = cairo_image_surface_create(kCairoFormatRgb24, w, h);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    wxImage image(w, h, false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + y * stride + x * 4;  // blue, green, red, unused
            image.SetRGB(x, y, p[2], p[1], p[0]);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

int Brightness(const wxImage& image, int x, int y) {
    return (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3;
}

// The information dialog made as the program makes it, shown without its modal loop.
class ShownInformationDialog : public CZentraCheckerDlg {
public:
    using CZentraCheckerDlg::CreateDialogWindow;
};

class ReportBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display (run the tests under scripts/with-xvfb.sh)";
        }
        ASSERT_TRUE(StartToolkit());
        m_dialog = new ShownInformationDialog();
        ASSERT_TRUE(m_dialog->CreateDialogWindow());
        m_report = dynamic_cast<wxTextCtrl*>(m_dialog->FindWindow(zentra::res::IDC_REPORT));
        ASSERT_NE(m_report, nullptr);
        m_dialog->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsShownOnScreen(); }));
    }
    void TearDown() override {
        if (m_dialog != nullptr) {
            m_dialog->Destroy();
            wxTheApp->Yield(true);
        }
    }
    // The report box (its text and scroll bars) showing `text` from its start.
    wxImage ShowText(const wxString& text) {
        m_report->SetValue(text);
        m_report->ShowPosition(0);
        PumpUntil([] { return false; }, 100);
        return DrawWidget(static_cast<GtkWidget*>(m_report->GetHandle()));
    }

    ShownInformationDialog* m_dialog = nullptr;
    wxTextCtrl* m_report = nullptr;
};

}  // namespace

TEST_F(ReportBoxTest, UnderscoresAreDrawnWhole) {
    // The same text with underscores and with spaces in their places: the underscores' pixels
    // are there, as horizontal strokes.
    struct Case {
        const char* withUnderscore;
        const char* withSpace;
    } const cases[] = {
        {"x86_64\n", "x86 64\n"},
        {"DOUBLE_BUFFER\nSUPPORT_OPENGL\n", "DOUBLE BUFFER\nSUPPORT OPENGL\n"},
        // Lines below the first: the next line must not cover the stroke either.
        {"ab\nPFD_DRAW_TO_WINDOW\nxyz\n", "ab\nPFD DRAW TO WINDOW\nxyz\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withUnderscore);
        const wxImage a = ShowText(wxString::FromUTF8(c.withUnderscore));
        const wxImage b = ShowText(wxString::FromUTF8(c.withSpace));
        ASSERT_TRUE(a.IsOk());
        ASSERT_EQ(a.GetSize(), b.GetSize());
        int differing = 0;
        int longestRun = 0;
        for (int y = 0; y < a.GetHeight(); ++y) {
            int run = 0;
            for (int x = 0; x < a.GetWidth(); ++x) {
                // Clearly darker than the background the space leaves there.
                const bool stroke = Brightness(b, x, y) - Brightness(a, x, y) >= 48;
                differing += stroke ? 1 : 0;
                run = stroke ? run + 1 : 0;
                longestRun = std::max(longestRun, run);
            }
        }
        EXPECT_GT(differing, 0) << "no pixel of the underscore is drawn";
        // An underscore is a horizontal stroke about as wide as a character.
        EXPECT_GE(longestRun, 4);
    }
}

TEST_F(ReportBoxTest, ScrollBarsShowWhenTheReportIsLargerThanTheBox) {
    const wxImage small = ShowText("short\n");
    std::string large;
    for (int i = 0; i < 80; ++i) {
        large += "line " + std::to_string(i) + std::string(200, '=') + "\n";
    }
    const wxImage big = ShowText(wxString::FromUTF8(large));
    ASSERT_TRUE(small.IsOk());
    ASSERT_EQ(small.GetSize(), big.GetSize());
    const int w = big.GetWidth();
    const int h = big.GetHeight();
    // The strip along the right edge and along the bottom edge (inside the border): plain
    // background while the text fits, a scroll bar (other pixels) once it does not.
    const auto stripDiffers = [&](bool right) {
        int differing = 0;
        const int length = right ? h / 2 : w / 2;
        for (int i = 0; i < length; ++i) {
            const int x = right ? w - 6 : w / 4 + i;
            const int y = right ? h / 4 + i : h - 6;
            const bool same = small.GetRed(x, y) == big.GetRed(x, y) && small.GetGreen(x, y) == big.GetGreen(x, y) &&
                              small.GetBlue(x, y) == big.GetBlue(x, y);
            differing += same ? 0 : 1;
        }
        return differing * 2 > length;
    };
    EXPECT_TRUE(stripDiffers(true)) << "no vertical scroll bar";
    EXPECT_TRUE(stripDiffers(false)) << "no horizontal scroll bar";
    // Without scroll bars there is nothing at the edges but the background.
    const unsigned char r = small.GetRed(w - 6, h / 2);
    EXPECT_EQ(r, small.GetRed(w / 2, h - 6));
}
