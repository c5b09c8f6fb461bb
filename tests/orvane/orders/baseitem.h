#pragma once

// The order fixture with a size grid ("1": PP P M G GG), colours and an item in three
// colours: PRETO opens PP, P and GG (M sold out, G inactive), BRANCO opens every size,
// AZUL opens none. Its reference REF0003 is priced at 39.90 in table 00001.

#include "basepedido.h"

class BaseItem : public BasePedido {
protected:
    void SetUp() override;
    // A colour of an item with its twelve statuses given as one letter each ("AAEIA").
    void corItem(const QString& item, const QString& cor, const QString& descricao, const QString& seq,
                 const QString& status);
    // Grid mode on or off in the parameters (and in the loaded copy).
    void usaGrade(bool sim);
};
