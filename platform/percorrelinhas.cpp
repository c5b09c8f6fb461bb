/*
 * Visits each row of a DataSet with its controls disabled and posts any edit f leaves open. A
 * scope guard puts the cursor back and re-enables controls even when f throws.
 */
#include "percorrelinhas.h"

#include "dataset.h"

#include <QScopeGuard>

void percorreLinhas(DataSet& ds, const std::function<void(DataSet&)>& f)
{
    if (ds.isEditing())
        ds.post();
    const int atual = ds.currentIndex();
    ds.disableControls();
    const auto fim = qScopeGuard([&] {
        if (ds.isEditing())
            ds.cancel();
        if (atual >= 0 && atual < ds.recordCount())
            ds.moveTo(atual);
        ds.enableControls();
    });
    for (int l = 0, total = ds.recordCount(); l < total; ++l) {
        ds.moveTo(l);
        f(ds);
        if (ds.isEditing())
            ds.post();
    }
}
