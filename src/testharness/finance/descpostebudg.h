// "Modifier Desc Poste Budg": each active budget item of a fiscal year takes the description
// and the category of the same item of the year before.
#pragma once

#include <cstdint>

namespace vora::finance {

class BaseFinance;

struct ParamDescPosteBudg {
    int32_t annee = 2004;
    int32_t anneePrecedente = 2003;
};

// Answers the number of items written back; an item without a row the year before is left
// alone. No file, no status line; a database that did not open is reported.
int32_t DescPosteBudg(const ParamDescPosteBudg& p, const BaseFinance& base);

} // namespace vora::finance
