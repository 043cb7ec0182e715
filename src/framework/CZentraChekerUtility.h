#pragma once

// The one place that names the tool's own settings. Every other part of the program reads and
// writes them through these static operations (start-up reads the debug mode itself, once).
// Library target: zentra_settings (used by the check, pixel-format and view subsystems too).
// The values live in the per-user profile store (framework/SettingsStore.h).

// Values of "ModelView"/"PixelFormatIndex" besides the format numbers 1 and up (0 = automatic too).
constexpr int PFI_AUTOMATIC = -1;
constexpr int PFI_PREFER_GENERIC = -2;

class CZentraChekerUtility {
public:
    CZentraChekerUtility() = delete;

    // Non-zero in debug (advanced) mode.
    static int IsDebugMode();
    // Debug mode re-reads the stored value at every call; normal mode returns the in-memory value.
    static int GetPixelFormatIndex();
    // Sets the in-memory value, then writes it; returns the previous in-memory value.
    // A failed write is ignored: the in-memory value holds for the rest of the run.
    static int SetPixelFormatIndex(int value);
    // Reads "ModelView"/"SetDrawBuffer" (default -1) at every call.
    static int GetDrawBuffer();

    // Start-up: reads "APP"/"DebugMode" (default 0) from the store. Called once by the application.
    static int ReadDebugModeSetting();
    // Start-up: the debug mode the application read; fixed for the rest of the run.
    static void SetDebugMode(int debugMode);
    // Puts the in-memory values back to their state at process start (normal mode, index -1,
    // draw buffer -1), so a test can start a fresh run inside one process.
    static void ResetInMemoryState();
};
