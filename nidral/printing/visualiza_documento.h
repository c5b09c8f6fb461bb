#pragma once

// The main screen's printed forms of the loaded document: "Visualizar DANFE"
// and "Visualizar DACTE" in the menu "Nota", one button on the tool bar that
// opens whichever the loaded document has, and "Salvar DANFE/DACTE em PDF".
// They work on the document as the load read it, before and after it is
// posted (until the next load).

#include <QString>

class QMenu;
class QToolBar;
class QWidget;
class QPrintPreviewDialog;

namespace nidral {

class NucleoNidral;

// Adds the actions to the menu and the tool bar of the window.
void montaVisualizacaoDocumento(QWidget& janela, QMenu& menu, QToolBar& barra, NucleoNidral& nucleo);

// The preview of the loaded document's form: the DANFE (danfe) or the DACTE;
// a message and nullptr when there is none or it cannot have that form.
QPrintPreviewDialog* visualizaDocumento(NucleoNidral& nucleo, bool danfe, QWidget* parent);

} // namespace nidral
