// Registry values addressed by a root number and one path ending in the value name; reads fall
// back to the caller's default, writes create the key chain. Every open sees the 32-bit view.
#pragma once
#include <cstdint>
#include <vector>
#include "sys/sys_text.h"

enum RegistryRoot { ClassesRoot = 1, CurrentConfig = 2, CurrentUser = 3, LocalMachine = 4, Users = 5 };

enum RegistryView { View32 = 0, View64 = 1 };

struct RegistryPath {
    Text key;
    Text value;  // empty: the key's default value
};

// Splits at the last backslash.
RegistryPath SplitRegistryPath(const Text& path);

Text ReadRegistryText(int root, const Text& path, const Text& fallback = Text());
Text ReadRegistryTextInView(int root, const Text& path, const Text& fallback, RegistryView view);

// A value as stored: its type and its bytes, exactly (a text's in UTF-16 with its final zero).
// found is false for a missing key or value.
struct RegistryValue {
    bool found = false;
    uint32_t type = 0;
    Bytes bytes;
};
// The named values of one key, in the order asked, the key opened once.
std::vector<RegistryValue> ReadRegistryValues(int root, const Text& key, const std::vector<Text>& names);
bool RegistryKeyExists(int root, const Text& key);

// True when the value was stored; the system's own callers ignore it. A text is stored as a
// UTF-16 REG_SZ.
bool WriteRegistryValue(int root, const Text& path, const Text& value);
bool WriteRegistryValue(int root, const Text& path, uint32_t value);
