// Slots whose owners have not landed yet.  Whoever implements one removes it
// from here.
#include "app/drovalinte.h"

void Drovalinte::on_distroselect_currentIndexChanged(int) {}
void Drovalinte::on_typeselect_currentIndexChanged(int) {}
void Drovalinte::dlprogressupdate(int, int) {}
void Drovalinte::dlprogressupdate64(qint64, qint64) {}
void Drovalinte::cpprogressupdate64(qint64, qint64) {}
void Drovalinte::on_okbutton_clicked() {}
bool Drovalinte::preparemainform(OptionPairs) { return false; }
void Drovalinte::on_dverselect_currentIndexChanged() {}
void Drovalinte::on_diskimagetypeselect_currentIndexChanged() {}
void Drovalinte::on_FloppyFileSelector_clicked() {}
void Drovalinte::on_KernelFileSelector_clicked() {}
void Drovalinte::on_InitrdFileSelector_clicked() {}
void Drovalinte::on_CfgFileSelector_clicked() {}
void Drovalinte::on_cancelbutton_clicked() { close(); }
void Drovalinte::on_fexitbutton_clicked() { close(); }
void Drovalinte::killApplication() { exit(0); }
Drovalinte::Drovalinte(QWidget *parent) : QWidget(parent) { setupUi(this); }
Drovalinte::~Drovalinte() = default;
