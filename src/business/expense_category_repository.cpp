/*
 * Decodes expense categories from stored maps and supplies the default list for an empty box, both
 * through the shared named-type helpers.
 */
#include "business/expense_category_repository.h"

#include "core/named_type_seed.h"

namespace davo {

ExpenseCategory ExpenseCategory::fromMap(const QVariantMap& map) {
    ExpenseCategory c;
    // Only the NamedType base is assigned; ExpenseCategory adds no fields of its own, so nothing
    // is left unset.
    static_cast<NamedType&>(c) = namedTypeFromMap(map, QStringLiteral("Masraf türü"));
    return c;
}

void ExpenseCategoryRepository::seedDefaultsIfEmpty() {
    // The labels become stored, user-visible data, so editing one here does not change a box that
    // already holds entries.
    seedNamedTypesIfEmpty(kBox, {QStringLiteral("Vergi"), QStringLiteral("Stopaj"), QStringLiteral("KDV"),
                                 QStringLiteral("SGK Primi"), QStringLiteral("Bağ-Kur Primi"),
                                 QStringLiteral("Muhasebe Ücreti"), QStringLiteral("Personel Maaşları"),
                                 QStringLiteral("Elektrik Gideri"), QStringLiteral("Su Gideri"),
                                 QStringLiteral("Doğal Gaz Gideri"), QStringLiteral("Sabit Telefon Gideri"),
                                 QStringLiteral("Cep Telefonu Gideri"), QStringLiteral("Kırtasiye Giderleri"),
                                 QStringLiteral("Yemek Giderleri"),
                                 QStringLiteral("Temsil ve Ağırlama Giderleri"), QStringLiteral("Cezalar")});
}

}  // namespace davo
