// The configuration file: its name, reading, saving and the first-time
// questionnaire that creates the settings when there is no file.
#pragma once

#include <string>

#include "executive/config_layout.h"

namespace kv {

struct Kivo;

// The configuration file name for an extension: "\CFIG73c." + extension.
std::string ConfigFileName(const std::string& extension);
// Applies the command-line switch text: the first "/" followed by "B"
// asks for the backup reload (extension "KIV"); any other three
// characters after it become the extension. Sets ConfigExtension,
// ConfigFile and ReloadBackupAtStart.
void ApplyConfigSwitch(Kivo& k, const std::string& commandLine);

// Start-up reading: LoadConfigFile, and the first-time set-up when it fails.
void ReadConfig(Kivo& k);
// SETUP, SAVE: asks for an extension and writes the file.
void SaveConfig(Kivo& k);
// The questionnaire for a station without a configuration file.
void FirstTimeSetup(Kivo& k);

}  // namespace kv
