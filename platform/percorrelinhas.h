#pragma once

#include <functional>

class DataSet;

// Runs f on every row of ds in turn, the controls quiet: a pending edit is posted
// before, each row f leaves in edit is posted after it, and ds goes back to the row
// it was on (an edit left by an error is cancelled first).
void percorreLinhas(DataSet& ds, const std::function<void(DataSet&)>& f);
