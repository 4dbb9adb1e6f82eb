// What a command shows: its display name in the interface language.
#pragma once

#include <QString>

// The short name of a command; "???" for a command without one.
QString cmd_name(int id);
