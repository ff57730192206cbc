#pragma once
// Who the desktop program is and how its one window looks when it opens. These
// values are fixed at build time: the program reads no configuration file.

#include <string_view>

#include "vantorr_version.hpp"

namespace vantorr::app {

inline constexpr std::string_view kProductName = "Vantorr";
inline constexpr std::string_view kVersion = kProgramVersion;
// Names the per-user data directory ("world.sqlite") and configuration
// directory (".window-state.json"), and the GTK application.
inline constexpr std::string_view kIdentifier = "dev.vantorr.desktop";
inline constexpr std::string_view kWindowStateFileName = ".window-state.json";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowTitle = "Vantorr";
// Wide and low: the console's docked-bottom layout. Logical pixels.
inline constexpr int kInitialWidth = 1100;
inline constexpr int kInitialHeight = 330;
inline constexpr int kMinimumWidth = 360;
inline constexpr int kMinimumHeight = 120;

// The page is served from this origin and from nowhere else.
inline constexpr std::string_view kAssetScheme = "vantorr";
inline constexpr std::string_view kAssetHost = "app";
inline constexpr std::string_view kStartUri = "vantorr://app/index.html";

}  // namespace vantorr::app
