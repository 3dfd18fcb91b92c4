#include "Pelorin/designer/PelorinDesignerPlugin.h"

#include "Pelorin/Pelorin.h"

#include <QIcon>

QString TPelorinDesignerPlugin::name() const {
    return QStringLiteral("TPelorin");
}

QString TPelorinDesignerPlugin::group() const {
    return QStringLiteral("Display Widgets");
}

QString TPelorinDesignerPlugin::toolTip() const {
    return QStringLiteral("Image from a file, a resource or an http URL");
}

QString TPelorinDesignerPlugin::whatsThis() const {
    return QStringLiteral("Shows one picture in one of seven placements. Its location is a "
                          "FILE:// path, a RES:// resource or an http URL downloaded on a worker "
                          "thread, with progress, failure, finish and cancel signals.");
}

QString TPelorinDesignerPlugin::includeFile() const {
    return QStringLiteral("Pelorin/Pelorin.h");
}

QIcon TPelorinDesignerPlugin::icon() const {
    return {};
}

QWidget* TPelorinDesignerPlugin::createWidget(QWidget* parent) {
    return new TPelorin(parent);
}

QString TPelorinDesignerPlugin::domXml() const {
    return QStringLiteral(R"(<ui language="c++">
  <widget class="TPelorin" name="pelorin">
    <property name="geometry">
      <rect><x>0</x><y>0</y><width>100</width><height>100</height></rect>
    </property>
  </widget>
</ui>
)");
}
