#pragma once

#include "core/named_type_seed.h"

namespace davo {

class ExpenseCategoryRepository {
public:
    // Fills an empty "be_expense_categories" with the built-in expense categories, in this order.
    static void seedDefaultsIfEmpty() {
        seedNamedTypesIfEmpty(
            QStringLiteral("be_expense_categories"),
            {QStringLiteral("Vergi"), QStringLiteral("Stopaj"), QStringLiteral("KDV"),
             QStringLiteral("SGK Primi"), QStringLiteral("Bağ-Kur Primi"), QStringLiteral("Muhasebe Ücreti"),
             QStringLiteral("Personel Maaşları"), QStringLiteral("Elektrik Gideri"),
             QStringLiteral("Su Gideri"), QStringLiteral("Doğal Gaz Gideri"),
             QStringLiteral("Sabit Telefon Gideri"), QStringLiteral("Cep Telefonu Gideri"),
             QStringLiteral("Kırtasiye Giderleri"), QStringLiteral("Yemek Giderleri"),
             QStringLiteral("Temsil ve Ağırlama Giderleri"), QStringLiteral("Cezalar")});
    }
};

}  // namespace davo
