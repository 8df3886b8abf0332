// The configuration file: its name, reading, saving and the first-time
// questionnaire that creates the settings when there is no file.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct Kivo;

// The configuration file name for an extension: "\CFIG73c." + extension.
std::string ConfigFileName(const std::string& extension);
// Applies the command-line switch text: the first "/" followed by "B"
// asks for the backup reload (extension "KIV"); any other three
// characters after it become the extension. Sets ConfigExtension,
// ConfigFile and ReloadBackupAtStart.
void ApplyConfigSwitch(Kivo& k, const std::string& commandLine);

// Reads the configuration file into the settings; false when the file is
// missing or ends early (what was read before stays).
bool LoadConfigFile(Kivo& k);
// Start-up reading: LoadConfigFile, and the first-time set-up when it fails.
void ReadConfig(Kivo& k);
// SETUP, SAVE: asks for an extension and writes the file.
void SaveConfig(Kivo& k);
// Writes the 46 lines to a file of the station directory; false on a
// write error.
bool WriteConfigFile(Kivo& k, const std::string& dosName);
// The questionnaire for a station without a configuration file.
void FirstTimeSetup(Kivo& k);

// The items of one list line: comma-separated, texts in double quotes
// (quotes removed), blanks around items removed.
std::vector<std::string> SplitListLine(const std::string& line);

}  // namespace kv
