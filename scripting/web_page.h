// The page of every HTML panel view: it places the program's own controls into the page.
//
// An object of the Qt plug-in kind (<object type="application/x-qt-plugin" classid="...">)
// becomes a new control of the class id's row in the table of web_page.cpp (colour controls,
// brush controls, swatches, layer controls, the brush-set panel, the console); a class id the
// table does not know gives an empty push button.  The parameters "width" and "height", when
// given and not -1, become the control's minimum width and height.
//
// The page stays local (scripting/local_network.h): of the file system it reads only what lies
// in its folder, the panel folder unless another is given.
#pragma once

#include <QWebPage>

class QWidget;

class WebPage : public QWebPage {
    Q_OBJECT
public:
    explicit WebPage(QObject* parent = nullptr);
    WebPage(const QString& folder, QObject* parent);

protected:
    QObject* createPlugin(const QString& class_id, const QUrl& url, const QStringList& names,
                          const QStringList& values) override;
};

namespace paint {

// The brush parameter id of a name ("size" 1, "opacity" 2, ... "prs_curve_erase" 205); any
// other text, the empty text included, gives the size's.
int brush_param_id(const QString& name);


} // namespace paint
