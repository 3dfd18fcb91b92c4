// The Designer plugin: it loads as a Qt plugin, offers and creates the image control, and .ui
// files that hold the control and its properties build through QUiLoader. This program does not
// link the component, so it reaches the control the plugin creates through Qt's meta-object
// system only.
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>

#include <memory>

namespace {

const QString kData = QStringLiteral(PELORIN_TEST_DATA);

// The key of an enumeration property's value.
QByteArray EnumKey(const QObject& object, const char* name) {
    const QMetaProperty property =
        object.metaObject()->property(object.metaObject()->indexOfProperty(name));
    return property.enumerator().valueToKey(property.read(&object).toInt());
}

TEST(DesignerPlugin, LoadsAndCreatesTheControl) {
    QPluginLoader loader(QStringLiteral(PELORIN_DESIGNER_PLUGIN));
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->name(), "TPelorin");
    EXPECT_EQ(plugin->includeFile(), "Pelorin/Pelorin.h");
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_TRUE(plugin->domXml().contains(R"(class="TPelorin")"));

    QWidget parent;
    QWidget* control = plugin->createWidget(&parent);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), &parent);
    EXPECT_STREQ(control->metaObject()->className(), "TPelorin");
    EXPECT_EQ(control->size(), QSize(100, 100));
    // Designer edits what the meta-object system offers.
    EXPECT_EQ(EnumKey(*control, "picturePosition"), "bpTopLeft");
    for (const char* editable : {"picturePosition", "location"}) {
        const int index = control->metaObject()->indexOfProperty(editable);
        ASSERT_NE(index, -1) << editable;
        EXPECT_TRUE(control->metaObject()->property(index).isWritable()) << editable;
    }
}

TEST(DesignerPlugin, UiFileWithTheControlLoadsWithItsProperties) {
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QStringLiteral(PELORIN_DESIGNER_PLUGIN_DIR));
    ASSERT_TRUE(loader.availableWidgets().contains("TPelorin"));

    const QString location = "FILE://" + kData + "/five-by-ten.png";
    QByteArray ui = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Window</class>
 <widget class="QWidget" name="Window">
  <widget class="TPelorin" name="picture">
   <property name="geometry"><rect><x>4</x><y>6</y><width>50</width><height>40</height></rect></property>
   <property name="picturePosition">
    <enum>PelorinPlacement::TPicturePosition::bpBottomRight</enum>
   </property>
   <property name="location"><string>@LOCATION@</string></property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>TPelorin</class><extends>QWidget</extends><header>Pelorin/Pelorin.h</header></customwidget>
 </customwidgets>
</ui>
)";
    ui.replace("@LOCATION@", location.toUtf8());
    QBuffer buffer(&ui);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> window(loader.load(&buffer));
    ASSERT_NE(window, nullptr) << loader.errorString().toStdString();

    auto* control = window->findChild<QWidget*>("picture");
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->metaObject()->className(), "TPelorin");
    EXPECT_EQ(control->geometry(), QRect(4, 6, 50, 40));
    EXPECT_EQ(EnumKey(*control, "picturePosition"), "bpBottomRight");
    EXPECT_EQ(control->property("location").toString(), location);
    EXPECT_EQ(control->property("pictureSize").toSize(), QSize(5, 10));
}

} // namespace
