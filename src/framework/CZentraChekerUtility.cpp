#include "framework/CZentraChekerUtility.h"

#include "framework/SettingsStore.h"

namespace {

// Names of the stored values.
constexpr char kSectionApp[] = "APP";
constexpr char kValueDebugMode[] = "DebugMode";
constexpr char kSectionModelView[] = "ModelView";
constexpr char kValuePixelFormatIndex[] = "PixelFormatIndex";
constexpr char kValueDrawBuffer[] = "SetDrawBuffer";

// Process-wide in-memory copies.
int g_debugMode = 0;
int g_pixelFormatIndex = PFI_AUTOMATIC;
int g_drawBuffer = -1;

}  // namespace

int CZentraChekerUtility::IsDebugMode() {
    return g_debugMode;
}

int CZentraChekerUtility::GetPixelFormatIndex() {
    // Normal mode never reads the stored value back: each run starts with the automatic choice and
    // keeps whatever was chosen during the run. Debug mode takes the stored value at every call.
    if (g_debugMode != 0) {
        g_pixelFormatIndex =
            zentra::app::GetProfileInt(kSectionModelView, kValuePixelFormatIndex, PFI_AUTOMATIC);
    }
    return g_pixelFormatIndex;
}

int CZentraChekerUtility::SetPixelFormatIndex(int value) {
    const int previous = g_pixelFormatIndex;
    g_pixelFormatIndex = value;
    // A store that cannot be written costs only the persistence, never the choice of this run.
    (void)zentra::app::WriteProfileInt(kSectionModelView, kValuePixelFormatIndex, value);
    return previous;
}

int CZentraChekerUtility::GetDrawBuffer() {
    g_drawBuffer = zentra::app::GetProfileInt(kSectionModelView, kValueDrawBuffer, -1);
    return g_drawBuffer;
}

int CZentraChekerUtility::ReadDebugModeSetting() {
    return zentra::app::GetProfileInt(kSectionApp, kValueDebugMode, 0);
}

void CZentraChekerUtility::SetDebugMode(int debugMode) {
    g_debugMode = debugMode;
}

void CZentraChekerUtility::ResetInMemoryState() {
    g_debugMode = 0;
    g_pixelFormatIndex = PFI_AUTOMATIC;
    g_drawBuffer = -1;
}
