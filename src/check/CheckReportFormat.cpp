/*
 * Grades a CheckFacts record by fixed rules and lays the result out as Japanese report text.
 * FormatCheckReport drives the run: it takes the graded rows from GradeCheckFacts, which gets
 * their wording from OsMark, GlVersionMark and BoardMark, then appends the system sections in a
 * fixed order. Rows with variable parts are made by FillFormat from the templates at the top,
 * while sections that arrive ready formatted are inserted as they are. Nothing is kept between
 * calls but one C locale. The grading and the GL failure texts also serve the JSON form, so a
 * change to a mark or a rule shows in both.
 */
#include "check/CheckReportFormat.h"

#include "platform/SystemFiles.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace zentra::check {
namespace {

constexpr std::string_view kSeparator = "\r\n";

// Mark texts of the graded lines.
constexpr std::string_view kOsRecommended = "[◎] 推奨OSです。";
// The 24 blanks put the second row under the first row's text: 19 columns of label and 5 of "[△]
// ", counting a full-width character as two columns. PlainGradeText takes the break and the blanks
// out again for the JSON form.
constexpr std::string_view kOsVistaAero =
    "[△] Vistaでエアロがオンの時、表示上の不具合が発生\r\n                        するおそれがあります。";
constexpr std::string_view kOsNotVerified = "[△] 未検証のOSです。";
constexpr std::string_view kOsNotSupported = "[×] 推奨外のバージョンのOSです。";
// The bracketed character is data as well as decoration. The JSON form reads it back with MarkOf,
// and its verdict stays "recommended" only while the marks are ◎ or ○. A graded text must
// therefore begin with "[", the mark and "] ".
constexpr std::string_view kOsGood = "[○] 推奨OSです。";

constexpr std::string_view kGlProblemDriver =
    "[△] 問題のある OpenGLドライバです。\r\n"
    "                        動作が不安定になるおそれがあります。\r\n"
    "                        WindowsUpdate や メーカーWeb 等から\r\n"
    "                        最新のディスプレイドライバを更新してください。";
// The same advice on Linux, where drivers come with the distribution's updates.
constexpr std::string_view kGlProblemDriverLinux =
    "[△] 問題のある OpenGLドライバです。\r\n"
    "                        動作が不安定になるおそれがあります。\r\n"
    "                        ディストリビューションの更新 や メーカーWeb 等から\r\n"
    "                        最新のディスプレイドライバを更新してください。";
constexpr std::string_view kGlBelow14 = "[△] 推奨バージョンは1.4以上です。 (%s)";
constexpr std::string_view kGlGood = "[○] 推奨バージョンです。          (%s)";
constexpr std::string_view kGlRecommended = "[◎] 推奨バージョンです。          (%s)";

constexpr std::string_view kBoardNvidia = "[◎] 推奨グラフィックボードです。  (NVIDIA製)";
constexpr std::string_view kBoardAti = "[◎] 推奨グラフィックボードです。  (ATI製)";
constexpr std::string_view kBoardOther = "[△] 推奨以外のグラフィックボードです。";

constexpr std::string_view kGraphicsMemoryLow = "[△] 推奨グラフィックメモリは512M以上です。(%dMB)";
// Shared by the graphics memory and the physical memory lines; the two differ in the figure at
// which they reach it.
constexpr std::string_view kMemoryRecommended = "[◎] 推奨以上です。                (%dMB)";
constexpr std::string_view kPhysicalMemoryLow = "[△] 推奨物理メモリは512M以上です。(%dMB)";
constexpr std::string_view kPhysicalMemoryGood = "[○] 推奨以上です。                (%dMB)";

// A PCI display device that a software rasterizer leaves unused; continues line C.
constexpr std::string_view kUnusedDevice = "\r\n                        %s のドライバが使われていません。";

// Labels of the graded lines; each line is the separator, its label and its text.
constexpr std::string_view kHeader = "========================== チェックレポート ========================";
// The five labels are padded to the same 19 columns, full-width characters counting two, so that
// the marks stand in one column. A changed label needs its blanks recounted, and so do the
// continuation rows.
constexpr std::string_view kLabelOs = "OS バージョン:     ";
constexpr std::string_view kLabelGlVersion = "OpenGL バージョン: ";
constexpr std::string_view kLabelBoard = "グラフィックボード:";
constexpr std::string_view kLabelGraphicsMemory = "グラフィックメモリ:";
constexpr std::string_view kLabelPhysicalMemory = "搭載物理メモリ:    ";

// Begins with two breaks: the first ends the last graded row, the second leaves an empty row above
// the heading.
constexpr std::string_view kSystemHeading =
    "\r\n\r\n=========================== システム情報 ===========================";
constexpr std::string_view kGlHeading = "\r\n-- OpenGLドライバ情報 ----------------------------------------------";
constexpr std::string_view kGlVendor = "GL ベンダー:     | %s";
constexpr std::string_view kGlRenderer = "GL レンダラー:   | %s";
constexpr std::string_view kGlVersion = "GL バージョン:   | %s";
constexpr std::string_view kGlMissing = "OpenGL情報なし:  | %s";
constexpr std::string_view kGlFromEgl = "取得方法:        | EGL (X ディスプレイなし, %s)";
constexpr std::string_view kEglSurfaceless = "サーフェスレス";
// The leading %s takes kGenericFormat, with its own trailing blanks, or nothing at all.
constexpr std::string_view kPixelFormat = "特性:            | %sRGBA %d/%d/%d/%d, Z深度 %d";
constexpr std::string_view kGenericFormat = "汎用  ";
constexpr std::string_view kPixelFormatIndex = "インデックス :   | %d of %d";
constexpr std::string_view kOsHeading = "\r\n-- OS情報 ----------------------------------------------------------";
constexpr std::string_view kOsName = "OS 名称:         | %s";
constexpr std::string_view kAeroOn = " (エアロオン)";
constexpr std::string_view kAeroOff = " (エアロオフ)";
constexpr std::string_view kOsDetail = "                 | %s";
constexpr std::string_view kOsVersion = "OS バージョン:   | %d.%d";
constexpr std::string_view kMemoryHeading = "\r\n-- メモリー情報 ----------------------------------------------------";
// A width of four keeps figures up to 9999 aligned on the right; a longer one is printed whole and
// only shifts its row.
constexpr std::string_view kPhysicalMemory = "搭載物理メモリー:| %4d Mバイト";
constexpr std::string_view kMemoryUse = "メモリー使用量:  | %4d Mバイト(空き:%4d Mバイト)";
constexpr std::string_view kVirtualMemory = "仮想メモリー:    | %4d Mバイト";
constexpr std::string_view kProcessorHeading =
    "\r\n-- プロセッサ情報 --------------------------------------------------";
// Carries its own leading break because it is appended straight after the processor text, without
// a separator in between.
constexpr std::string_view kProcessorCount = "\r\nプロセッサ数:    | %d";
constexpr std::string_view kProcessorName = "名称:            | %s";
constexpr std::string_view kProcessorClock = "クロック:        | %d MHz";

// Pixel-format flags named on the pixel-format line, in the order they are listed.
struct FlagName {
    std::uint32_t flag;
    std::string_view text;
};
// Each text brings its own ", ", so PixelFormatLine can append it to a line that already ends with
// the buffer mode.
constexpr FlagName kListedFlags[] = {
    {PFD_GENERIC_ACCELERATED, ", ACCELERATED"}, {PFD_DRAW_TO_WINDOW, ", WINDOW"},
    {PFD_DRAW_TO_BITMAP, ", BIMAP"},            {PFD_SUPPORT_GDI, ", GDI"},
    {PFD_SUPPORT_OPENGL, ", OPENGL"},           {PFD_NEED_PALETTE, ", PALETTE"},
};

// FillFormat takes text only, so numbers are rendered first. The 64-bit overload keeps the
// megabyte figures from being narrowed.
std::string Number(int value) { return std::to_string(value); }
std::string Number(unsigned value) { return std::to_string(value); }
std::string Number(std::uint64_t value) { return std::to_string(value); }

// Report texts are UTF-8 in rows of their own; a driver or firmware string with broken bytes or
// control characters must neither spoil the text nor add or overwrite a row.
std::string Clean(std::string_view text) { return platform::ToDisplayText(text); }

// A text shorter than the prefix is simply unequal to it: substr cuts at the end of the text and
// does not throw here, as it starts at 0.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The strings are optional, so GlStringsValid has to come before each dereference. Without valid
// strings no maker can be recognised, and the board gets the △ text; the board line is thus never
// left out.
std::string_view BoardMark(const GlProbeFacts& gl) {
    if (GlStringsValid(gl) && StartsWith(*gl.vendor, "NVIDIA")) {
        return kBoardNvidia;
    }
    if (GlStringsValid(gl) && IsAtiVendor(*gl.vendor, *gl.renderer)) {
        return kBoardAti;
    }
    return kBoardOther;
}

// Needs a version string that is present: GradeCheckFacts calls it only after GlStringsValid. A
// software renderer is marked as a problem driver whatever version it reports, so that test comes
// before the number is looked at.
std::string GlVersionMark(const GlProbeFacts& gl, bool windows) {
    if (IsSoftwareRenderer(gl)) {
        return std::string(windows ? kGlProblemDriver : kGlProblemDriverLinux);
    }
    const double value = GlVersionNumber(*gl.version);
    const std::string text = GlVersionNumberText(*gl.version);
    // The limits lie just under 1.4 and 2.0, so that a parsed value a hair below the round number
    // still counts as reaching it. "1.3.1" reads as 1.3 and gets △, "1.5.0" reads as 1.5 and gets
    // ○, "2.0" and above get ◎.
    if (value < 1.3999) {
        return FillFormat(kGlBelow14, {text});
    }
    if (value < 1.9999) {
        return FillFormat(kGlGood, {text});
    }
    return FillFormat(kGlRecommended, {text});
}

// With 8 bits in each channel, a depth of 24 and the double-buffer, window and OpenGL flags, the
// part after the bar reads "RGBA 8/8/8/8, Z深度 24, DOUBLE_BUFFER, WINDOW, OPENGL".
std::string PixelFormatLine(const PixelFormatDescriptor& pfd) {
    const std::uint32_t flags = pfd.dwFlags;
    std::string line = FillFormat(kPixelFormat, {(flags & PFD_GENERIC_FORMAT) ? kGenericFormat : std::string_view(),
                                                 Number(unsigned{pfd.cRedBits}), Number(unsigned{pfd.cGreenBits}),
                                                 Number(unsigned{pfd.cBlueBits}), Number(unsigned{pfd.cAlphaBits}),
                                                 Number(unsigned{pfd.cDepthBits})});
    if (pfd.iPixelType == PFD_TYPE_COLORINDEX) {
        line += ", COLORINDEX";
    }
    // One of the two is written in every case, so a missing double-buffer flag is visible in the
    // report; the flags below are named only when set.
    line += (flags & PFD_DOUBLEBUFFER) ? ", DOUBLE_BUFFER" : ", SINGLE_BUFFER";
    for (const FlagName& flag : kListedFlags) {
        if (flags & flag.flag) {
            line += flag.text;
        }
    }
    return line;
}

// Made at the first call and kept for the life of the process. Initialisation of a local static is
// thread-safe, and the handle must not be freed by a caller.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

// Walks the format once and copies everything outside a conversion. For "%4d" with "512" the width
// is 4 and the value 3 bytes long, so one blank goes in front. The arguments are views, and the
// result is a string of its own, so temporaries passed in the same call live long enough.
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    const std::string_view* arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        std::size_t j = i + 1;
        // Tested before an argument is taken, so "%%" uses none up.
        if (j < format.size() && format[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        // The width counts bytes, not characters. That suits digits; a padded %s with Japanese
        // text would get too few blanks.
        std::size_t width = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
            width = width * 10 + static_cast<std::size_t>(format[j] - '0');
            ++j;
        }
        // Only the conversions the report's formats use; an argument is consumed by each.
        const std::string_view value = arg != args.end() ? *arg++ : std::string_view();
        if (value.size() < width) {
            out.append(width - value.size(), ' ');
        }
        out += value;
        // Exactly one letter is skipped, so a two-letter conversion such as "%lf" would leave its
        // "f" in the text.
        i = j;  // skips the conversion letter
    }
    return out;
}

// Parsing stops at the first character that cannot continue the number: "4.6.0 NVIDIA" gives 4.6,
// and a string that starts with other words gives 0. The result is a decimal number and not a pair
// of parts, so "4.10" equals 4.1.
double GlVersionNumber(std::string_view version) {
    // A view need not end in a null character, which strtod_l relies on, hence the copy.
    const std::string text(version);
    // atof's parse, but independent of the locale the toolkit may have set (a decimal comma would
    // read "4.6" as 4).
    return strtod_l(text.c_str(), nullptr, CLocale());
}

std::string GlVersionNumberText(std::string_view version) {
    const double value = GlVersionNumber(version);
    // "%lf": six decimals, as std::to_chars writes them without regard to the locale.
    char buffer[400];
    // The longest finite double has 309 digits before the point; with sign, point and six decimals
    // it still fits the buffer. The locale plays no part, so the point never becomes a comma.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0.000000");
    // The decimal point stops the loop, which protects zeros of the whole part: "10.000000"
    // becomes "10." and not "1".
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    return text;
}

// The order of the tests matters, since later ones are wider. 5.1 and 6.1 to 6.3 get ◎; 6.0 gets
// the Aero warning only with composition on and otherwise falls through to ○, as 5.2 does; 6.4 and
// 10.0 are not verified; 5.0 and anything below 5 are not supported.
std::string OsMark(const CheckFacts& facts) {
    if (!facts.isWindows) {
        return std::string(kOsNotVerified);
    }
    const unsigned major = facts.osMajor;
    const unsigned minor = facts.osMinor;
    if ((major == 5 && minor == 1) || (major == 6 && (minor == 1 || minor == 2 || minor == 3))) {
        return std::string(kOsRecommended);
    }
    if (major == 6 && minor == 0 && facts.compositionOn) {
        return std::string(kOsVistaAero);
    }
    // Has to stand before the test for 5 and above, which would otherwise give newer versions ○.
    if ((major == 6 && minor > 3) || major > 6) {
        return std::string(kOsNotVerified);
    }
    if (major == 5 && minor == 0) {
        return std::string(kOsNotSupported);
    }
    if (major >= 5) {
        return std::string(kOsGood);
    }
    return std::string(kOsNotSupported);
}

// The separator goes in only between the two rows, never at the ends, so the caller can place the
// result as one block and test it for emptiness.
std::string FormatProcessorText(const std::optional<std::string>& name, std::optional<int> megahertz) {
    std::string text;
    if (name) {
        text = FillFormat(kProcessorName, {Clean(*name)});
    }
    if (megahertz) {
        if (!text.empty()) {
            text += kSeparator;
        }
        text += FillFormat(kProcessorClock, {Number(*megahertz)});
    }
    return text;
}

// Decides which lines exist as well as what they say. The OS, board and physical memory lines are
// always there; the OpenGL line needs valid strings, and the graphics memory line a known size.
// The labels are views of constants, so they stay valid after the facts are gone.
std::vector<GradedLine> GradeCheckFacts(const CheckFacts& facts) {
    const GlProbeFacts& gl = facts.gl;
    std::vector<GradedLine> lines;
    lines.push_back({"os", kLabelOs, OsMark(facts) + " (" + Clean(facts.osName) + ")"});
    if (GlStringsValid(gl)) {
        lines.push_back({"opengl", kLabelGlVersion, GlVersionMark(gl, facts.isWindows)});
    }
    lines.push_back({"board", kLabelBoard, std::string(BoardMark(gl))});
    // Leaves out both 0 and the -1 that stands for no figure. From 512 upwards the line gets ◎; it
    // has no ○ step, unlike physical memory.
    if (facts.graphicsMemoryMB > 0) {
        const std::string mb = Number(facts.graphicsMemoryMB);
        lines.push_back({"graphics_memory", kLabelGraphicsMemory,
                         FillFormat(facts.graphicsMemoryMB < 512 ? kGraphicsMemoryLow : kMemoryRecommended, {mb})});
    }
    const std::uint64_t total = facts.totalPhysicalMB;
    // 511 gives △, 512 to 2047 give ○, 2048 and more give ◎. An unknown total is 0 and so is
    // graded △ with "0MB".
    const std::string_view mark =
        total < 512 ? kPhysicalMemoryLow : (total < 2048 ? kPhysicalMemoryGood : kMemoryRecommended);
    lines.push_back({"physical_memory", kLabelPhysicalMemory, FillFormat(mark, {Number(total)})});
    return lines;
}

std::optional<std::string> UnusedDisplayDeviceName(const CheckFacts& facts) {
    if (!DisplayDeviceUnused(IsSoftwareRenderer(facts.gl), facts.gpus.size())) {
        return std::nullopt;
    }
    // front() needs at least one device, so this rests on DisplayDeviceUnused answering false for
    // a count of zero.
    return facts.gpus.front().name;
}

// What the detail number means depends on the failure: a signal number, an exit code or a
// pixel-format number. The other cases ignore it.
std::string GlMissingReason(const GlProbeFacts& gl) {
    const std::string detail = Number(gl.failureDetail);
    switch (gl.failure) {
    case GlProbeFailure::kHelperMissing:
        return "プローブ (zentra-glprobe) がインストールされていません";
    case GlProbeFailure::kTimedOut:
        return "プローブが " + Number(static_cast<int>(kGlProbeTimeLimitSeconds)) + " 秒以内に終わりませんでした";
    case GlProbeFailure::kSignal:
        return "プローブがシグナル " + detail + " で終了しました";
    case GlProbeFailure::kHelperFailed:
        // Detail 0 means there is no exit code to show: the helper ended but its answer could not
        // be used.
        if (gl.failureDetail == 0) {
            return "プローブの応答が正しくありません";
        }
        return "プローブが異常終了しました (終了コード " + detail + ")";
    case GlProbeFailure::kNoGlx:
        return "ディスプレイに GLX がありません";
    case GlProbeFailure::kNoPixelFormat:
        return "OpenGL で描画できるピクセルフォーマットがありません";
    case GlProbeFailure::kPixelFormatNotSet:
        return "ピクセルフォーマット " + detail + " を設定できませんでした";
    case GlProbeFailure::kNoContext:
        return "OpenGL コンテキストを作成できませんでした";
    case GlProbeFailure::kDriverFault:
        return "OpenGL ドライバが異常終了したか応答しませんでした";
    case GlProbeFailure::kNoEgl:
        return "EGL に OpenGL を使えるデバイスがありません";
    case GlProbeFailure::kNone:
        break;
    }
    // Reached with no recorded failure: the probe went through, yet the strings are not there.
    return "ドライバが OpenGL の文字列を返しませんでした";
}

std::string EglDeviceText(const GlProbeFacts& gl) {
    if (gl.eglDevice.empty()) {
        return "デバイスなし";
    }
    return gl.eglDevice == "surfaceless" ? std::string(kEglSurfaceless) : Clean(gl.eglDevice);
}

// Pairs with GlMissingReason: a new failure needs a case in both, or it is reported as missing
// strings. Scripts compare these codes, so they must not change with the wording.
std::string GlMissingCode(const GlProbeFacts& gl) {
    switch (gl.failure) {
    case GlProbeFailure::kHelperMissing: return "helper_missing";
    case GlProbeFailure::kTimedOut: return "timed_out";
    case GlProbeFailure::kSignal: return "signal";
    case GlProbeFailure::kHelperFailed: return "helper_failed";
    case GlProbeFailure::kNoGlx: return "no_glx";
    case GlProbeFailure::kNoPixelFormat: return "no_pixel_format";
    case GlProbeFailure::kPixelFormatNotSet: return "pixel_format_not_set";
    case GlProbeFailure::kNoContext: return "no_context";
    case GlProbeFailure::kDriverFault: return "driver_fault";
    case GlProbeFailure::kNoEgl: return "no_egl";
    case GlProbeFailure::kNone: break;
    }
    return "no_strings";
}

std::string FormatCheckReport(const CheckFacts& facts) {
    const GlProbeFacts& gl = facts.gl;
    const bool glValid = GlStringsValid(gl);
    std::string report;

    // Graded half.
    report += kHeader;
    for (const GradedLine& line : GradeCheckFacts(facts)) {
        report += kSeparator;
        report += line.label;
        report += line.text;
        // The idle device continues the board line as a row of its own. It is not a graded line,
        // so it is added here and not in GradeCheckFacts.
        if (line.item == "board") {
            if (const std::optional<std::string> unused = UnusedDisplayDeviceName(facts)) {
                report += FillFormat(kUnusedDevice, {Clean(*unused)});
            }
        }
    }

    // System information.
    report += kSystemHeading;
    if (glValid) {
        report += kSeparator;
        report += kGlHeading;
        report += kSeparator;
        report += FillFormat(kGlVendor, {Clean(*gl.vendor)});
        report += kSeparator;
        report += FillFormat(kGlRenderer, {Clean(*gl.renderer)});
        report += kSeparator;
        report += FillFormat(kGlVersion, {Clean(*gl.version)});
    } else {
        // Takes the place of the whole OpenGL section, heading included; the second break leaves
        // the empty row the heading would have brought.
        report += kSeparator;
        report += kSeparator;
        report += FillFormat(kGlMissing, {GlMissingReason(gl)});
    }
    if (gl.source == GlSource::kEgl) {
        report += kSeparator;
        report += FillFormat(kGlFromEgl, {EglDeviceText(gl)});
    }
    // Independent of the strings: a probe that found formats but got no strings still shows the
    // pixel format it used.
    if (gl.formatCount > 0) {
        report += kSeparator;
        report += PixelFormatLine(gl.descriptor);
        // The stored index numbers the display's formats; an EGL config is not one of them.
        if (facts.pixelFormatIndex >= 0 && gl.source == GlSource::kGlx) {
            report += kSeparator;
            report += FillFormat(kPixelFormatIndex, {Number(gl.currentFormat), Number(gl.formatCount)});
        }
    }
    report += kSeparator;
    // Inserted unchanged; when it is empty, the breaks around it leave one more empty row.
    report += facts.videoText;
    report += kSeparator;

    report += kOsHeading;
    report += kSeparator;
    report += FillFormat(kOsName, {Clean(facts.osName)});
    // Only 6.0 and 6.1 get the note, since composition can be switched there; other versions show
    // the bare name.
    if (facts.isWindows && facts.osMajor == 6 && (facts.osMinor == 0 || facts.osMinor == 1)) {
        report += facts.compositionOn ? kAeroOn : kAeroOff;
    }
    report += kSeparator;
    report += FillFormat(kOsDetail, {Clean(facts.osDetail)});
    report += kSeparator;
    report += FillFormat(kOsVersion, {Number(facts.osMajor), Number(facts.osMinor)});

    report += kSeparator;
    report += kMemoryHeading;
    // The heading above stays even when the figures are unknown. Both must be known, because the
    // use is their difference: 16000 installed and 6000 available give 10000 in use.
    if (facts.totalPhysicalMB != 0 && facts.availablePhysicalMB != 0) {
        const std::uint64_t total = facts.totalPhysicalMB;
        const std::uint64_t available = facts.availablePhysicalMB;
        // An inconsistent source (more available than installed) shows 0 in use, not a wrapped figure.
        const std::uint64_t used = total > available ? total - available : 0;
        report += kSeparator;
        report += FillFormat(kPhysicalMemory, {Number(total)});
        report += kSeparator;
        report += FillFormat(kMemoryUse, {Number(used), Number(available)});
    }
    // Here the total is not given but is the sum of the two parts, so one part alone would make a
    // wrong total.
    if (facts.usedVirtualMB != 0 && facts.availableVirtualMB != 0) {
        const std::uint64_t used = facts.usedVirtualMB;
        const std::uint64_t available = facts.availableVirtualMB;
        report += kSeparator;
        report += FillFormat(kVirtualMemory, {Number(used + available)});
        report += kSeparator;
        report += FillFormat(kMemoryUse, {Number(used), Number(available)});
    }

    // The processor count depends on this text: without a name or clock the whole section is
    // dropped, even if the count is known.
    if (!facts.processorText.empty()) {
        report += kSeparator;
        report += kProcessorHeading;
        report += kSeparator;
        report += facts.processorText;  // its rows, each value made fit for display already
        if (facts.processorCount > 0) {
            report += FillFormat(kProcessorCount, {Number(facts.processorCount)});
        }
    }

    report += kSeparator;
    // Nothing is put between the two texts, so a break between board and firmware has to come from
    // the texts themselves.
    report += facts.boardText;
    report += facts.biosText;
    report += kSeparator;
    return report;
}

}  // namespace zentra::check
