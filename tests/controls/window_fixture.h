// The main window's docked controls at their stored bounds, with plain widgets for the panes.
#pragma once

#include "controls/dock_layout.h"
#include "controls/panel.h"
#include "controls/splitter.h"
#include "controls/status_bar.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

// Created in the window's order of creation, which differs from the order of placing: both
// splitters come first, and Splitter1 before the pane that lies below it.
struct WindowFixture {
    QWidget window;
    redcode::controls::DockLayout* layout = new redcode::controls::DockLayout(&window);
    TSplitter* Splitter1 = new TSplitter(&window);
    TSplitter* Splitter2 = new TSplitter(&window);
    TPanel* Panel1 = new TPanel(&window);
    QPushButton* ButtonLoad = new QPushButton("Load", Panel1);
    QWidget* SynEditMessage = new QWidget(&window);
    QWidget* SynEditAssembly = new QWidget(&window);
    TPanel* Panel2 = new TPanel(&window);
    QWidget* SynEditMain = new QWidget(Panel2);
    TStatusBar* StatusBar1 = new TStatusBar(Panel2);

    WindowFixture() {
        Place(Splitter1, alBottom, {0, 908, 1291, 5});
        Splitter1->SetResizeStyle(rsUpdate);
        Place(Splitter2, alRight, {1042, 41, 6, 867});
        Place(Panel1, alTop, {0, 0, 1291, 41});
        ButtonLoad->setGeometry(8, 8, 75, 25);
        Place(SynEditMessage, alBottom, {0, 913, 1291, 124});
        Place(SynEditAssembly, alRight, {1048, 41, 243, 867});
        Place(Panel2, alClient, {0, 41, 1042, 867});
        Place(SynEditMain, alClient, {1, 1, 1040, 846});
        Place(StatusBar1, alBottom, {1, 847, 1040, 19});
        window.resize(1291, 1037);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            qFatal("the test window was not exposed");
        }
    }

private:
    static void Place(QWidget* control, Align align, QRect storedBounds) {
        control->setGeometry(storedBounds);
        redcode::controls::DockLayout::Of(control->parentWidget())->AddControl(control, align);
    }
};
