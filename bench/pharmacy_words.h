#pragma once

#include <QStringList>

// Words a pharmacist's notes are made of, for the benchmarks that fill a knowledge base.
inline const QStringList kPharmacyWords = {
    "ilaç",     "etkileşim",   "böbrek",    "karaciğer", "doz",         "gebelik",  "emzirme",
    "tansiyon", "şeker",       "reçete",    "eczane",    "yönetmelik",  "tebliğ",   "kırmızı",
    "yeşil",    "mor",         "turuncu",   "rapor",     "hasta",       "hekim",    "ağrı",
    "kesici",   "antibiyotik", "vitamin",   "çocuk",     "yaşlı",       "uyarı",    "kullanım",
    "süre",     "günlük",      "haftalık",  "aylık",     "parasetamol", "varfarin", "metformin",
    "insülin",  "aspirin",     "ibuprofen", "omeprazol", "amoksisilin", "sgk",      "medula",
    "fatura",   "iade",        "stok",      "miad",      "kontrol",     "denetim"};
