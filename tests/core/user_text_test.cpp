/*
 * Checks how userText turns a caught exception into the Turkish sentence shown to the user. Engine
 * messages it recognises get a sentence of their own and other engine errors a general one, so
 * English engine text does not reach the screen. A plain runtime_error passes its text through
 * unchanged.
 */
#include "core/user_text.h"

#include <gtest/gtest.h>

#include <system_error>

#include "murv/util/murv_error.h"

using namespace davo;

TEST(UserText, TheRecordStoreSpeaksTurkishToTheUser) {
    // An exception_ptr lets one table hold unrelated types, even the thrown int 42, which has no
    // text to show.
    struct Case {
        std::exception_ptr error;
        const char* text;
    };
    // For a system_error the reason follows the error code, EAGAIN or ENOSPC. The file in brackets
    // is taken from the path quoted in the message, so the ENOSPC case, which quotes none, ends
    // without brackets.
    const Case cases[] = {
        {std::make_exception_ptr(murv::MurvError("Wrong checksum in murv file. Box may be corrupted.")),
         "Kutu dosyası bozuk: kayıtlardan biri sağlama denetimini geçemedi."},
        {std::make_exception_ptr(murv::MurvError("The box \"be_loans\" is already open and of type Box.")),
         "Kutu zaten başka bir biçimde açık."},
        {std::make_exception_ptr(murv::MurvError("Values may not nest deeper than 512 levels.")),
         "Kayıt saklanamayacak kadar çok iç içe değer içeriyor."},
        {std::make_exception_ptr(murv::RangeError("Not enough bytes available.")),
         "Kutu dosyası bozuk: kayıt beklenenden önce bitiyor."},
        {std::make_exception_ptr(murv::ArgumentError("Invalid or corrupted pad block")),
         "Şifreli kayıt çözülemedi: anahtar bu veriye ait değil ya da kayıt bozuk."},
        {std::make_exception_ptr(murv::MurvError("Something new the engine says.")),
         "Kayıt deposunda beklenmeyen bir hata oluştu."},
        {std::make_exception_ptr(std::system_error(EAGAIN, std::generic_category(),
                                                   "lock failed, path = '/home/e/Belgeler/be_loans.lock'")),
         "Dosya işlemi başarısız: dosya başka bir program tarafından kullanılıyor "
         "(/home/e/Belgeler/be_loans.lock)."},
        {std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category(), "write failed")),
         "Dosya işlemi başarısız: diskte yer kalmadı."},
        {std::make_exception_ptr(std::runtime_error("Hesap bulunamadı.")), "Hesap bulunamadı."},
        {std::make_exception_ptr(42), "Bilinmeyen hata"},
    };
    for (const Case& c : cases) EXPECT_EQ(userText(c.error), QString::fromUtf8(c.text));
}
