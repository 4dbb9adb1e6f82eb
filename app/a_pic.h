// The handle object of a picture registry entry, as scripts and plug-ins see a picture: its
// size while the picture is open, 0 once it is closed.
#pragma once

#include <QObject>

namespace paint {

class c_pic_registry;

class a_pic : public QObject {
    Q_OBJECT
public:
    a_pic(const c_pic_registry* registry, int index) : registry_(registry), index_(index) {}
    int index() const { return index_; }
    bool removed() const;

public slots:
    int width() const;
    int height() const;

private:
    const c_pic_registry* registry_;
    int index_;
};

} // namespace paint
