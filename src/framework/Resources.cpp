/*
 * Decodes the PNG data built into the program into the toolkit's icons and bitmaps. Both public
 * functions go through DecodePng and test its image before converting it, so a picture that fails
 * to decode is left out or comes back as an invalid bitmap.
 */
#include "framework/Resources.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <cstddef>

namespace zentra::res::embedded {
extern const unsigned char icon128_16[];
extern const std::size_t icon128_16_size;
extern const unsigned char icon128_32[];
extern const std::size_t icon128_32_size;
extern const unsigned char icon128_48[];
extern const std::size_t icon128_48_size;
extern const unsigned char bitmap133[];
extern const std::size_t bitmap133_size;
extern const unsigned char bitmap133_2x[];
extern const std::size_t bitmap133_2x_size;
}  // namespace zentra::res::embedded

namespace zentra::res {
namespace {

wxImage DecodePng(const unsigned char* data, std::size_t size) {
    // Registers the PNG handler at first use, and only if nobody has done so, since LoadFile needs
    // it. The toolkit owns the handler afterwards.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(data, size);
    wxImage image;
    image.LoadFile(stream, wxBITMAP_TYPE_PNG);
    return image;
}

}  // namespace

wxIconBundle AppIcons() {
    wxIconBundle bundle;
    const struct {
        const unsigned char* data;
        std::size_t size;
    } sizes[] = {{embedded::icon128_16, embedded::icon128_16_size},
                 {embedded::icon128_32, embedded::icon128_32_size},
                 {embedded::icon128_48, embedded::icon128_48_size}};
    for (const auto& s : sizes) {
        const wxImage image = DecodePng(s.data, s.size);
        // A size that does not decode is skipped; the bundle still gets the others.
        if (image.IsOk()) {
            wxIcon icon;
            icon.CopyFromBitmap(wxBitmap(image));
            bundle.AddIcon(icon);
        }
    }
    return bundle;
}

wxBitmap SampleScenePicture(double scale) {
    // The scale only picks the picture and resizes nothing: 1.0 takes the plain one, 1.25 and 2.0
    // both the double-size one.
    const wxImage image = scale > 1.0 ? DecodePng(embedded::bitmap133_2x, embedded::bitmap133_2x_size)
                                      : DecodePng(embedded::bitmap133, embedded::bitmap133_size);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

}  // namespace zentra::res
