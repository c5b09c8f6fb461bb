#pragma once

#include "dataset.h"

// Suspends a data set's display links for a scope: disableControls now,
// enableControls when the scope ends, however it ends (return or exception).
class ControlesSuspensos {
public:
    explicit ControlesSuspensos(DataSet& ds) : m_ds(ds) { m_ds.disableControls(); }
    ~ControlesSuspensos() { m_ds.enableControls(); }
    ControlesSuspensos(const ControlesSuspensos&) = delete;
    ControlesSuspensos& operator=(const ControlesSuspensos&) = delete;

private:
    DataSet& m_ds;
};
