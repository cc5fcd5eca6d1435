// The settings file: the long options a viewer wants every time (scale, present, fullscreen,
// audio-device, volume), one "name = value" a line. The command line wins over it.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"

// Where the settings file is: $XDG_CONFIG_HOME/korvex/korvex.conf, else ~/.config/korvex/korvex.conf; ""
// when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
std::string settingsPath(const char* xdgConfigHome, const char* home);

// Reads the settings file at `path` into `options`. Lines are "name = value" (a bare "fullscreen" is
// "fullscreen = yes"); blank lines and lines starting with # are skipped. Each bad line is skipped and
// told as one line "PATH:LINE: what is wrong"; a missing file is no settings and no problem.
std::vector<std::string> readSettings(const std::string& path, Options* options);
