// The entries of the file menu that are more than a command: a new picture of a given size,
// a recent file to open again and a folder to save the active picture into.  They are made
// without a Qt parent and placed in the file menu directly, so the menu wrappers' opening and
// closing never touches them; the window that made them deletes them.
#pragma once

#include <QAction>

#include <string>

class NewPicAction : public QAction {
    Q_OBJECT
public:
    NewPicAction(const QString& text, int width, int height, int resolution);

    int width;
    int height;
    int resolution;

public slots:
    // A new untitled picture of the entry's size (the application refuses a size outside 1 to
    // 30000, naming a zero side).
    void new_pic();
};

class OpenRecentAction : public QAction {
    Q_OBJECT
public:
    // The path (program form) is also the entry's text.
    explicit OpenRecentAction(const std::string& path);

    std::string path;

public slots:
    // Opens the file (a file already open comes to the front; a missing one opens nothing).
    void open();
};

class SaveToFolderAction : public QAction {
    Q_OBJECT
public:
    // Titled "保存 " or "save " and the folder, by the interface language at construction.
    explicit SaveToFolderAction(const std::string& folder);

    std::string folder;

public slots:
    // The save dialog for the active picture, starting in the folder; nothing without one.
    void save_to();
};

// A preset-size line: the first two runs of ASCII digits are width and height, a third the
// resolution; every other byte only separates runs.  False, and nothing written, when the line
// has fewer than two runs or a run too long for an int.
bool parse_preset_size(const std::string& line, int& width, int& height, int& resolution);

// The preset-size list under the program folder: "\config\preset_sizes.txt"; the grayscale
// edition reads "\config\preset_sizes_gray.txt" and, only when that file is missing, the
// colour edition's list.
std::string preset_sizes_path(const std::string& program_dir);
