#pragma once

// Hands the run's player record (the data manager's) to the login, the lobby and the name
// entry, which see it only through their own narrow interfaces.
void InstallPlayerRecordBridge();
