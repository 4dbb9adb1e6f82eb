// What the plug-in tests share: a program folder whose "qvplugin/qvplugin.so" is one of the
// test libraries, the test plug-in's own log (read through its export, from the same loaded
// module as the host's), and the environment switches the test plug-in reads.
#pragma once

#include "platform/path_map.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace qvtest {

// A fresh program folder, removed when the object goes; `plugin` (a library path or null)
// becomes its "qvplugin/qvplugin.so" and `driver` its "plugin64/qv_snavi.so".
class plugin_folder {
public:
    explicit plugin_folder(const char* plugin, const char* driver = nullptr)
    {
        char pattern[] = "/tmp/qv-plugin-XXXXXX";
        system_path = mkdtemp(pattern);
        if (plugin) {
            mkdir((system_path + "/qvplugin").c_str(), 0700);
            ok = symlink(plugin, (system_path + "/qvplugin/qvplugin.so").c_str()) == 0;
        }
        if (driver) {
            mkdir((system_path + "/plugin64").c_str(), 0700);
            ok = symlink(driver, (system_path + "/plugin64/qv_snavi.so").c_str()) == 0 && ok;
        }
    }
    ~plugin_folder() { std::system(("rm -rf '" + system_path + "'").c_str()); }
    plugin_folder(const plugin_folder&) = delete;
    plugin_folder& operator=(const plugin_folder&) = delete;

    std::string program() const { return platform::to_program_path(system_path); }
    // The path the host loads and reports.
    std::string plugin_path() const { return program() + "\\qvplugin\\qvplugin.so"; }

    std::string system_path;
    bool ok = true;
};

// A library opened by the test itself: the host's load of the same file reaches the same
// module, so its state is shared.
class test_library {
public:
    explicit test_library(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~test_library()
    {
        if (handle_)
            dlclose(handle_);
    }
    test_library(const test_library&) = delete;
    test_library& operator=(const test_library&) = delete;

    template <class F>
    F entry(const char* name) const
    {
        return reinterpret_cast<F>(handle_ ? dlsym(handle_, name) : nullptr);
    }
    bool loaded() const { return handle_ != nullptr; }

private:
    void* handle_;
};

// The test plug-in's log, emptied when the object is made.
class plugin_log {
public:
    explicit plugin_log(const char* library) : lib_(library)
    {
        if (auto reset = lib_.entry<void (*)()>("test_plugin_reset"))
            reset();
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        auto log = lib_.entry<const char* (*)()>("test_plugin_log");
        std::istringstream in(log ? log() : "");
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // The lines that start with the word.
    std::vector<std::string> lines_of(const std::string& word) const
    {
        std::vector<std::string> out;
        for (const std::string& l : lines())
            if (l.compare(0, word.size() + 1, word + " ") == 0 || l == word)
                out.push_back(l);
        return out;
    }
    // Only the first word of each line.
    std::vector<std::string> words() const
    {
        std::vector<std::string> out;
        for (const std::string& l : lines())
            out.push_back(l.substr(0, l.find(' ')));
        return out;
    }
    bool loaded() const { return lib_.loaded(); }

private:
    test_library lib_;
};

// An environment variable set while the object lives.
class env_var {
public:
    env_var(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~env_var() { unsetenv(name_); }
    env_var(const env_var&) = delete;
    env_var& operator=(const env_var&) = delete;

private:
    const char* name_;
};

} // namespace qvtest
