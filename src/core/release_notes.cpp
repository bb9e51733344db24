#include "core/release_notes.h"

namespace davo {

// Newest first; the first ones open with a headline in capitals.
const QStringList& surumNotlari() {
    static const QStringList notes{
        QStringLiteral(
            "YENİ KABUK: Ana pencere artık tek bir çerçevede açılıyor: üstte arama alanı, saat ve eylem "
            "simgeleriyle başlık bandı, solda yan menü, ortada içerik alanı, altta sürüm bandı."),
        QStringLiteral(
            "İLK KURULUM: Program ilk kez açıldığında yönetici hesabı bu ekrandan oluşturuluyor; hesap "
            "yalnızca bu cihazda saklanıyor."),
        QStringLiteral(
            "KULLANIM KOŞULLARI: Sorumluluk bildirimi ilk açılışta bir kez gösteriliyor ve onay ayarlara "
            "kaydediliyor; Yardım simgesi aynı metni salt okunur açıyor."),
        QStringLiteral(
            "KAYIT DEPOSU: Bütün kayıtlarınız yalnızca bu bilgisayarda, Belgeler klasöründeki DAVO "
            "dosyalarında duruyor; hiçbir kayıt dışarı gönderilmiyor."),
        QStringLiteral(
            "ŞİFRELİ KAYITLAR: Hasta, finans, personel ve diğer kişisel kayıtlarınız diskte şifreli "
            "duruyor; anahtar işletim sisteminin anahtar zincirinde saklanıyor."),
        QStringLiteral("GÖRÜNÜM: Açık, koyu ve sistem teması ile yazı boyutu Ayarlar > Görünüm ekranından "
                       "değiştiriliyor ve bütün pencereye anında uygulanıyor."),
        QStringLiteral(
            "Her kayıt diske ayrı ayrı yazılıyor; bir kayıt yazılırken elektrik kesilse bile önceki "
            "kayıtlarınız bozulmuyor."),
        QStringLiteral("Kayıtlar büyük listelerde bile hızla bulunuyor."),
        QStringLiteral(
            "Sildiğiniz bir kayıt listelerden hemen kalkıyor; dosyadaki yeri program uygun bir anda "
            "boşaltıyor."),
        QStringLiteral(
            "Elektrik kesintisi gibi bir nedenle yarım kalmış bir kayıt varsa program açılışta onu "
            "ayıklıyor ve sağlam kayıtlarınızla açılıyor."),
        QStringLiteral("Bozuk bir kayıt ayıklandığında bu durum veri sağlığı ekranında görülebiliyor; sağlam "
                       "kayıtlarınız yerinde kalıyor."),
        QStringLiteral(
            "Program zaman zaman kayıt dosyalarını sıkıştırarak diskte yer açıyor; bu sırada hiçbir "
            "kayıt kaybolmuyor."),
        QStringLiteral("Sıkıştırma yarıda kesilirse program bir sonraki açılışta işi kaldığı yerden güvenle "
                       "tamamlıyor."),
        QStringLiteral(
            "Aynı kayıtlar iki pencereden birden açılamıyor; DAVO ikinci kez başlatılırsa zaten açık "
            "olduğunu söylüyor."),
        QStringLiteral("Kayıt dosyalarının adlarında büyük-küçük harf farkı karışıklık yaratmıyor."),
        QStringLiteral("Tutarlar ve sayılar kaydedildiği gibi, kuruşu kuruşuna geri okunuyor."),
        QStringLiteral(
            "Metinler, sayılar, listeler ve tarihler kaydedildikleri türle geri geliyor; bir tarih "
            "metne, bir sayı yazıya dönüşmüyor."),
        QStringLiteral(
            "Tarih, saat ve süre bilgileri kaydedildikleri gibi, gün ve dakika kaymadan geri okunuyor."),
        QStringLiteral(
            "Şifreli kayıtların her biri ayrı ayrı şifreleniyor; dosyaya bakan biri kayıtlarınızın "
            "içeriğini göremiyor."),
        QStringLiteral("Şifreleme ve bozulma denetimi, yaygın güvenlik kitaplıklarının sonuçlarıyla "
                       "karşılaştırılarak sınanıyor."),
        QStringLiteral("Listelerdeki kayıtlar her açılışta aynı sırayla geliyor."),
        QStringLiteral(
            "Büyük belge ve içerik dosyaları yalnızca açtığınızda okunuyor; program belleği gereksiz "
            "yere doldurmuyor."),
        QStringLiteral("Kayıtların açılış ve yazma hızı düzenli olarak ölçülüyor."),
        QStringLiteral(
            "Windows'ta Türkçe karakterli klasör adları ve kullanıcı adları sorunsuz kullanılabiliyor."),
        QStringLiteral(
            "Dosya sıkıştırması yalnızca gerçekten yer kazandıracağı zaman yapılıyor; program sık sık "
            "duraklamıyor."),
        QStringLiteral(
            "Bilgi bankası içerikleri kendi dosyalarında, kişisel kayıtlarınızdan ayrı tutuluyor."),
        QStringLiteral("Bir kayıt diske yazılamazsa önceki hâli korunuyor; yarım kalmış kayıt oluşmuyor."),
        QStringLiteral(
            "Açılamayan bir bölümün yerine boş bir yedek açılıyor; bu yedeğe kayıt yapmak istediğinizde "
            "program bunu neden yapamadığını açıkça söylüyor."),
        QStringLiteral(
            "Program her açılışta kayıtları aynı güvenli sırayla açıyor: önce bilgi bankası, sonra "
            "kişisel kayıtlar, en son ayarlar."),
        QStringLiteral(
            "Eski sürümden kalan şifresiz kişisel kayıtlarınız açılışta şifreli hâle getiriliyor; işlem "
            "bitene kadar bir yedek kopya tutuluyor."),
        QStringLiteral(
            "Açılamayan bir kişisel kayıt bölümü boş görünse de dosyası silinmiyor ve değiştirilmiyor; "
            "sonraki açılışta yeniden deneniyor."),
        QStringLiteral(
            "Şifreleme anahtarı ilk açılışta bu bilgisayar için rastgele üretiliyor; sabit ya da tahmin "
            "edilebilir bir anahtar kullanılmıyor."),
        QStringLiteral("Şifreleme anahtarı işletim sisteminin anahtar zincirinde duruyor; anahtar zincirine "
                       "erişilemeyen bilgisayarlarda yalnızca sizin okuyabildiğiniz bir dosyada tutuluyor ve "
                       "hangisinin kullanıldığı ayarlarda yazıyor."),
        QStringLiteral(
            "Program, kayıtlarınızı hangi sürümün yazdığını biliyor; güncellemeden sonra eski kayıtlar "
            "güvenle taşınıyor."),
        QStringLiteral("İçeriklere eklenen belgeler Belgeler klasöründe ayrı dosyalar olarak saklanıyor."),
        QStringLiteral("Eski sürümlerde kayıtların içinde duran belgeler, siz çalışırken arka planda belge "
                       "klasörüne taşınıyor."),
        QStringLiteral("Açılış sırasında beklenmeyen bir hata olursa program bunu açıklayan bir hata ekranı "
                       "gösteriyor."),
        QStringLiteral(
            "Açılış hatası ekranı hatayı Türkçe olarak ve nerede oluştuğuyla gösteriyor; ev klasörünüzün "
            "yolu \"~\" ile gizleniyor."),
        QStringLiteral("Açılış hatası ekranındaki düğme hatayı ayrıntılarıyla panoya kopyalıyor."),
        QStringLiteral(
            "Beklenmeyen hatalar, destek isterken paylaşabilmeniz için bu bilgisayardaki hata listesine "
            "yazılıyor."),
        QStringLiteral("Hata listesi en çok 200 kayıt tutuyor ve aynı hatayı bir kez sayıyor."),
        QStringLiteral(
            "Hata listesinde kullanıcı adınız yer almıyor; yalnızca kim olduğunu açık etmeyen kısa bir "
            "işaret tutuluyor."),
        QStringLiteral(
            "Tema, yazı boyutu ve yaşam günü bandı tercihleriniz kaydediliyor ve program her açıldığında "
            "aynı görünümle başlıyor."),
        QStringLiteral(
            "Yazı boyutu yüzde 85 ile yüzde 150 arasında tutuluyor; aralık dışındaki kayıtlı değerler "
            "sınıra çekiliyor."),
        QStringLiteral("Okunamayan ayar değerleri programı durdurmuyor; varsayılan değer kullanılıyor."),
        QStringLiteral("Son bakılan 25 yer ve 200'e kadar favoriniz saklanıyor."),
        QStringLiteral("Aynı yere art arda yapılan ziyaret son bakılanlar listesini yeniden yazmıyor."),
        QStringLiteral("Silinmiş menü ya da içeriği gösteren kısayollar listede atlanıyor."),
        QStringLiteral("Yayından kaldırılmış menülerin altındaki içerikler hızlı erişimde gösterilmiyor."),
        QStringLiteral(
            "Menü yolu en çok 64 adım yukarı izleniyor; döngüye giren bir üst menü zinciri programı "
            "kilitlemiyor."),
        QStringLiteral(
            "Okunamayan bir kayıt atlanıyor ve veri sağlığı sayacına ekleniyor; program açılmaya devam "
            "ediyor."),
        QStringLiteral(
            "Varsayılan gider kategorileri, vergi takvimi ve araç türleri ilgili kutular boşsa bir kez "
            "ekleniyor."),
        QStringLiteral("Hazır cevap şablonları ilk açılışta bir kez ekleniyor."),
        QStringLiteral("Net varlık geçmişi, eski sürümlerin ayarlar kutusundan kendi kutusuna taşınıyor."),
        QStringLiteral(
            "Eski sürümlerde ayarlarda tutulan modül anahtarları şifreli erişim kutusuna taşınıyor."),
        QStringLiteral(
            "Kullanıcı hesapları şifreli olarak saklanıyor ve her hesap kaydı kendi mührüyle korunuyor."),
        QStringLiteral("Dışarıdan değiştirilmiş bir hesap kaydı mührü tutmadığı için kabul edilmiyor."),
        QStringLiteral("Eski sürümde oluşturulan hesaplar ilk girişte yeni mühürle korunmaya başlıyor."),
        QStringLiteral("Şifreniz hiçbir yerde açık olarak saklanmıyor; yalnızca geri çevrilemeyen bir özeti "
                       "tutuluyor."),
        QStringLiteral("Şifre denetimi, denemelerden ipucu sızdırmayacak biçimde yapılıyor."),
        QStringLiteral(
            "Hatalı girişler sayılıyor ve giriş kademeli olarak kilitleniyor; kalan süre dakika olarak "
            "bildiriliyor."),
        QStringLiteral(
            "Yönetici tarafından pasife alınan hesap giriş yapamıyor ve bunun nedeni açıkça yazılıyor."),
        QStringLiteral(
            "Kullanıcı adı giriş sırasında büyük-küçük harf ayrımı gözetmeden ve boşlukları kırpılarak "
            "aranıyor."),
        QStringLiteral(
            "Varsayılan şifreyle giriş yapan hesap, yeni şifre belirlenmeden oturum açmış sayılmıyor."),
        QStringLiteral("\"Beni hatırla\" seçeneği hesabı 30 gün hatırlıyor; başka bir hesap aynı anda "
                       "hatırlanmıyor."),
        QStringLiteral("Şifre değiştirildiğinde hatırlanan oturum siliniyor."),
        QStringLiteral(
            "Kurtarma kodu dörder karakterlik dört gruptan oluşuyor; kodun kendisi değil, yalnızca "
            "doğrulama özeti saklanıyor."),
        QStringLiteral("Kurtarma koduyla şifre yenilendiğinde yeni bir kurtarma kodu üretiliyor."),
        QStringLiteral(
            "Hatırlatma sorusunun cevabı, büyük-küçük harf ve boşluk farkları giderilerek özetleniyor."),
        QStringLiteral("Kurtarma kodu ve hatırlatma cevabı denemeleri ayrı ayrı sayılıyor ve kilitleniyor."),
        QStringLiteral(
            "Üye kaydı alanları tek tek denetleniyor ve her alan için ayrı bir Türkçe ileti veriliyor."),
        QStringLiteral("İl ve ilçe listesi Türkiye'nin 81 ilini ve ilçelerini içeriyor."),
        QStringLiteral("Eczacılık fakülteleri listesi programla geliyor."),
        QStringLiteral("İlk hesap kurulduktan sonra kurulum işareti güvenli depoya yazılıyor."),
        QStringLiteral(
            "Kurulum yapılmış bir cihazda hesaplar silinmiş görünürse yeni yönetici hesabı açılmıyor; "
            "yalnızca yedekten geri yükleme öneriliyor."),
        QStringLiteral(
            "Hesap deposu açılamadığında program boş bir yedekle devam ediyor, bu yedeğe hesap yazmıyor "
            "ve ana sayfada yedekten geri yükleme yolunu gösteriyor."),
        QStringLiteral(
            "Modül erişim anahtarları yalnızca oturum açmamış kişiyi kısıtlıyor; oturum açan kullanıcı "
            "bütün modülleri görüyor."),
        QStringLiteral("Kişisel modüller ve hasta takibi, oturum açılmadan varsayılan olarak kapalı."),
        QStringLiteral(
            "Üyelik zorunlu kılındığında oturum kapanınca açık pencereler kapanıyor ve giriş ekranı "
            "geliyor."),
        QStringLiteral("Rozet puanları giriş, içerik açma ve araç kullanımı gibi işlemlerle sayılıyor."),
        QStringLiteral("Rozet puanlarının günlük üst sınırları var; aynı işlem sınırsız puan kazandırmıyor."),
        QStringLiteral("Kullanım istatistikleri yalnızca bu cihazda tutuluyor ve dışarı gönderilmiyor."),
        QStringLiteral("Uygulamada geçen etkin süre kullanım istatistiklerine ekleniyor."),
        QStringLiteral("Eski kullanım kayıtları açılışta budanıyor."),
        QStringLiteral("Türkçe küçük ve büyük harf çevirisi \"I/ı\" ve \"İ/i\" kurallarına uyuyor."),
        QStringLiteral("Liste aramalarında \"ı\" ile \"i\" aynı harf sayılıyor."),
        QStringLiteral("Arama metinleri Türkçe harflerden ve işaretlerden arındırılarak karşılaştırılıyor."),
        QStringLiteral("Tarihler Türkçe ay ve gün adlarıyla yazılıyor: \"8 Ekim 2026 · Perşembe\"."),
        QStringLiteral("Gün farkları takvim günüyle hesaplanıyor; yaz saati değişimi sonuçları kaydırmıyor."),
        QStringLiteral("Resmî tatiller ve dinî bayramlar tarih yardımcılarında hesaplanıyor."),
        QStringLiteral("Ayın son gününü aşan tarihler hedef ayın son gününe çekiliyor."),
        QStringLiteral("\"Bugün\", \"Yarın\", \"3 gün önce\" gibi göreli tarih etiketleri eklendi."),
        QStringLiteral("Para tutarları \"1.234,56\" biçiminde gösteriliyor; \" TL\" eki isteğe bağlı."),
        QStringLiteral("Para alanına yazılan rakamlar kuruş olarak alınıyor; virgül ve nokta kendiliğinden "
                       "yerleşiyor."),
        QStringLiteral("Türkçe yazılmış tutarlar (\"1.234,56 TL\") sayıya çevrilebiliyor."),
        QStringLiteral("Sıralama Türkçe alfabeye göre yapılıyor."),
        QStringLiteral("Uzun süren hesaplamalar arka planda yapılıyor; bu sırada pencere donmuyor."),
        QStringLiteral("Hata iletilerinde ev klasörünüzün yolu \"~\" ile gizleniyor."),
        QStringLiteral(
            "Kayıt ekranları ortak bir liste ve form düzeniyle yapılıyor: arama, ekleme, düzenleme, "
            "silme."),
        QStringLiteral("Silme işlemi her zaman \"Silinsin mi?\" onayı istiyor."),
        QStringLiteral("Form kaydedilirken her alan kendi iletisini gösteriyor; hatalı form kaydedilmiyor."),
        QStringLiteral(
            "Kaydetme sürerken düğme devre dışı kalıyor; ikinci bir basış ikinci kayıt oluşturmuyor."),
        QStringLiteral(
            "Kaydetme başarısız olursa form girilen bilgileri koruyor ve \"Kaydedilemedi: \" ile hatayı "
            "gösteriyor."),
        QStringLiteral("Kısa bildirimler pencerenin altında sırayla gösteriliyor."),
        QStringLiteral("Bütün iletişim kutuları ortak bir çerçeveyle açılıyor."),
        QStringLiteral(
            "Tarih seçici Türkçe ay ve gün adlarıyla açılıyor ve izin verilen aralık dışına çıkmıyor."),
        QStringLiteral(
            "Program simgeleri programla birlikte geliyor; internet bağlantısı olmadan da eksiksiz "
            "görünüyor."),
        QStringLiteral("Türkçe karakterleri eksiksiz gösteren yazı tipleri programla birlikte geliyor."),
        QStringLiteral("Bir ekrandan diğerine geçerken başlık, yan menü ve alt bant yerinde kalıyor."),
        QStringLiteral("Geri ok yalnızca açılmış bir ekranın üstünde görünüyor."),
        QStringLiteral(
            "Ana sayfa her zaman açılan ekranların en altında duruyor; geri okuyla oraya dönülüyor."),
        QStringLiteral("Bir menü açıldığında ekranın başlığı menünün adını gösteriyor."),
        QStringLiteral(
            "Araçlar ve araçların alt ekranları kendi adlarıyla açılıyor; geri okuyla bir önceki ekrana "
            "dönülüyor."),
        QStringLiteral("Yan menüden ana sayfaya, bir menüye ya da bir araca gidildiğinde önce ana sayfaya "
                       "dönülüyor."),
        QStringLiteral("Pencere 800 pikselden genişse yan menü içeriğin yanında duruyor."),
        QStringLiteral("Pencere 800 pikselden darsa yan menü başlıktaki menü düğmesiyle açılan bir çekmecede "
                       "duruyor."),
        QStringLiteral(
            "Başlıktaki arama alanına iki karakter yazıldığında arama paneli içerik alanını kaplıyor."),
        QStringLiteral("Arama paneli açıkken açık ekranlar kapanmıyor; arama temizlenince kaldıkları yerden "
                       "görünüyor."),
        QStringLiteral(
            "Başlık bandı koyu mavi geçişli zemin üzerinde hoş geldiniz yazısını, DAVO adını ve arama "
            "alanını gösteriyor."),
        QStringLiteral("Başlıktaki saat her saniye yenileniyor; saniyeler küçük yazıyla ayrı duruyor."),
        QStringLiteral("Saatin altında Türkçe tarih ve gün adı yazıyor."),
        QStringLiteral(
            "Başlık dar pencerelerde üç satıra bölünüyor; yazılar hiçbir genişlikte kesilmiyor ya da "
            "okunamayacak kadar küçülmüyor."),
        QStringLiteral("Başlıkta arama, yenileme, tema, ayarlar, geri bildirim ve yardım simgeleri her zaman "
                       "duruyor."),
        QStringLiteral("Oturum açıkken başlıkta şifre, yedekleme ve çıkış simgeleri de görünüyor."),
        QStringLiteral("Arama simgesi klavye odağını arama alanına taşıyor."),
        QStringLiteral(
            "Yenile simgesi menü ve içerik önbelleklerini bırakıp açık ekranları yeniden yüklüyor ve "
            "\"Veriler yenilendi.\" diyor."),
        QStringLiteral("Çıkış simgesi önce \"Programdan çıkılsın mı?\" diye soruyor; \"Vazgeç\" oturumu açık "
                       "bırakıyor."),
        QStringLiteral("Şifre değiştirme önce mevcut şifreyi soruyor, sonra yeni şifreyi iki kez istiyor."),
        QStringLiteral(
            "Yeni şifre iki kez farklı yazılırsa \"Şifreler aynı değil.\" iletisi gösteriliyor ve hiçbir "
            "şey kaydedilmiyor."),
        QStringLiteral("Şifre değişince \"Şifreniz değiştirildi.\" bildirimi gösteriliyor."),
        QStringLiteral("Tema simgesi gündüz ve gece modu arasında geçiş yapıyor."),
        QStringLiteral(
            "Yardım simgesi \"Sık Sorulan Sorular\" menüsünü açıyor; bu menü yoksa kullanım koşullarını "
            "gösteriyor."),
        QStringLiteral(
            "Ayarlar ve Yetkilendirme ekranı oturum açılmadan yalnızca giriş ve görünüm seçeneklerini "
            "gösteriyor."),
        QStringLiteral("Ayarlar ekranında hesap, bildirimler, içerik ve veri, yedekleme bölümleri var."),
        QStringLiteral("Ayarlar ekranındaki \"Çıkış Yap\" düğmesi oturumu hemen kapatıyor."),
        QStringLiteral("Kurtarma kodu henüz yoksa ayarlar ekranı \"Oluştur\", varsa \"Yenile\" düğmesini "
                       "gösteriyor."),
        QStringLiteral(
            "TİTCK geri çekme bildirimleri ayarı saklanıyor; denetimin kendisi gündem modülüyle gelecek."),
        QStringLiteral("Push bildirim ayarı saklanıyor; izin hazırlanamazsa ayar kapalı kalıyor ve nedeni "
                       "yazılıyor."),
        QStringLiteral(
            "Bildirim ayarı kaydedilemezse \"Bildirim ayarı kaydedilemedi\" iletisi gösteriliyor ve "
            "anahtar kayıtlı değere dönüyor."),
        QStringLiteral("Menü kurulumu sonucu varsa ayarlar ekranında kaç menü eklendiği gösteriliyor."),
        QStringLiteral("Görünüm ekranında tema Sistem, Açık ya da Koyu olarak seçiliyor."),
        QStringLiteral(
            "Yazı boyutu kaydırıcısı yüzde 85'ten yüzde 150'ye beşer beşer ilerliyor; \"Varsayılan\" "
            "yüzde 100'e döndürüyor."),
        QStringLiteral("Görünüm ekranındaki örnek metin yazı boyutunun etkisini hemen gösteriyor."),
        QStringLiteral(
            "Ana sayfada yaşam günü bandı: üye profilindeki doğum tarihinden bugünün hayatınızın kaçıncı "
            "günü olduğunu gösteriyor."),
        QStringLiteral(
            "Yaşam günü bandı mezuniyet tarihinden meslekteki gün sayısını da yıl, ay ve gün olarak "
            "yazıyor."),
        QStringLiteral("Doğum gününüzde ve mezuniyet yıl dönümünüzde bant kutlama satırı ekliyor."),
        QStringLiteral("29 Şubat doğumlular artık yıl olmayan yıllarda 28 Şubat'ta kutlanıyor."),
        QStringLiteral("Gelecekteki ya da okunamayan bir tarih bantta satır oluşturmuyor."),
        QStringLiteral("Yaşam günü bandı Görünüm ekranından kapatılabiliyor."),
        QStringLiteral("Gün sayıları binlik ayırıcıyla yazılıyor: \"13.496.\"."),
        QStringLiteral("Ana sayfadaki hatırlatmalar paneli, hatırlatma yoksa yer kaplamıyor."),
        QStringLiteral("Ana sayfada bilgi bankasının menü ve içerik sayıları gösteriliyor."),
        QStringLiteral("Alt banttaki sürüm düğmesi son sürüm notlarını bir pencerede açıyor."),
        QStringLiteral("Sürüm notları ana sayfadaki \"Son Güncellemeler\" kartında da listeleniyor."),
        QStringLiteral(
            "Henüz yapılmamış bölümler açıldığında bunu açıkça söyleyen bir sayfa gösteriliyor; uydurma "
            "veri gösterilmiyor."),
        QStringLiteral("Bilgi bankası menüleri başlık, sıra, renk ve yayın durumlarıyla saklanıyor."),
        QStringLiteral("Menüler sıra numarasına, sonra küçük harfli başlığa göre sıralanıyor."),
        QStringLiteral("Bilgi bankası içerikleri not, bağlantı ya da belge olarak saklanıyor."),
        QStringLiteral("ATC, ICD-10 gibi kod listeleri ayrı tutuluyor ve gruplar hâlinde gösteriliyor."),
        QStringLiteral("Menüler, içerikler ve kod listeleri açılıştan sonra hızlıca gösterilmek üzere hazır "
                       "tutuluyor."),
        QStringLiteral(
            "Toplu içerik işlemleri sırasında bir hata olursa ekrandaki bilgiler dosyadaki hâliyle "
            "yeniden yükleniyor."),
        QStringLiteral(
            "Bir kayıt diske yazılmadan önce geri okunabildiği denetleniyor; sonradan açılamayacak bir "
            "kayıt yazılmıyor."),
        QStringLiteral("Kod listesinde bir kaydı taşırken önce yeni yerine yazılıyor, sonra eski yerinden "
                       "siliniyor; hata olsa bile kayıt kaybolmuyor."),
        QStringLiteral("Menü yayından kaldırılınca altındaki içerikler okuyuculara gösterilmiyor."),
        QStringLiteral("Menü düğümleri toplu olarak yeniden sıralanabiliyor."),
        QStringLiteral("Notların önceki sürümleri saklanıyor; her sürüm tarihi ve metniyle tutuluyor."),
        QStringLiteral(
            "Notlarda başlıklar, listeler, tablolar ve etiketli alanlar düzgün biçimde gösteriliyor."),
        QStringLiteral("Notlar birbirine bağlantı verebiliyor; bağlantıya tıklayınca ilgili not açılıyor."),
        QStringLiteral("Not bağlantıları metin olarak kopyalandığında yalnızca görünen adları kalıyor."),
        QStringLiteral(
            "Mevzuat notlarında \"MADDE\", \"GEÇİCİ MADDE\" ve bölüm başlıkları içindekiler listesinde "
            "gösteriliyor."),
        QStringLiteral("İçindekiler listesi Türkçe büyük harfleri doğru tanıyor: \"GEÇİCİ MADDE\" ile benzer "
                       "yazılışlar karışmıyor."),
        QStringLiteral("Çok uzun mevzuat metinlerinde içindekiler listesi okunabilir uzunlukta tutuluyor."),
        QStringLiteral("Notlardaki dış bağlantılar yalnızca güvenli web adresleriyse açılıyor."),
        QStringLiteral("Telefon ve e-posta bağlantıları yalnızca güvenilir yerlerde tıklanabiliyor."),
        QStringLiteral(
            "Arama sonuçlarında aranan sözcük, Türkçe harf farklarına rağmen doğru yerde vurgulanıyor."),
        QStringLiteral(
            "Notlardaki resimler ve ilaç listesi bağlantıları metin içinde işaretli olarak görünüyor."),
        QStringLiteral(
            "Laboratuvar değeri gibi etiketli alanlar notlarda ayrı bir tablo olarak gösteriliyor."),
        QStringLiteral("Bozuk ya da eksik kayıt dosyalarına karşı program ayrıca sınanıyor; bozuk bir dosya "
                       "programı çökertmiyor."),
        QStringLiteral("Şifreleme anahtarı bulunamazsa şifreli kayıtlar açılmıyor; boş görünen bölüm gerçek "
                       "verinizin yerine geçmiyor ve dosyalarınız korunuyor."),
        QStringLiteral(
            "Şifre kasanız, yalnızca sizin bildiğiniz kasa şifresinden türetilen güçlü bir anahtarla "
            "şifreleniyor."),
        QStringLiteral("E-posta adresleri büyük-küçük harf farkı gözetilmeden tek biçimde saklanıyor."),
        QStringLiteral("Kayıtlarınız sürümler arasında aynı alanlarla okunuyor ve yazılıyor; güncelleme "
                       "bilgilerinizi değiştirmiyor."),
        QStringLiteral(
            "Daha yeni bir sürümün yazdığı tanınmayan bir seçenek, programı durdurmadan varsayılan "
            "değeriyle okunuyor."),
        QStringLiteral("Tarihler yerel saatinizle saklanıyor ve farklı yazılışlardan doğru okunuyor."),
        QStringLiteral("Başka saat dilimlerinden gelen zamanlar doğru ana çevrilerek saklanıyor."),
        QStringLiteral(
            "Tarih ve saate bağlı bütün hesaplar aynı saatten yapılıyor; ekranlar arasında tarih farkı "
            "oluşmuyor."),
        QStringLiteral("Program Belgeler, geçici dosyalar ve uygulama verileri için işletim sisteminin kendi "
                       "klasörlerini kullanıyor."),
        QStringLiteral(
            "Programla gelen il-ilçe listesi, fakülteler ve yazı tipleri programın yanında duruyor; "
            "internet gerektirmiyor."),
        QStringLiteral("Program Türkçe tarih, sayı ve para biçimleriyle açılıyor."),
        QStringLiteral("Program kendi açık ve koyu renk temasıyla, her bilgisayarda aynı görünüyor."),
        QStringLiteral(
            "Renkler DAVO'nun mor tonundan türetiliyor; koyu temada göz yormayan tonlar kullanılıyor."),
        QStringLiteral("Kartlar, düğmeler ve iletişim kutuları yumuşak köşelerle, sade biçimde çiziliyor."),
        QStringLiteral("Koyu temada ekran başlıkları koyu zeminde, açık temada mor zeminde gösteriliyor."),
        QStringLiteral(
            "Yazı alanları kenarlıksız, dolgulu zeminle; odaklanınca renkli bir çerçeveyle gösteriliyor."),
        QStringLiteral("Açık ve koyu tema arasında geçiş bütün pencereye anında uygulanıyor; seçtiğiniz tema "
                       "program açılırken ilk görüntüden itibaren geliyor."),
        QStringLiteral("Yazı boyutu değişikliği bütün pencereye, simgelere ve iletişim kutularına anında "
                       "uygulanıyor."),
        QStringLiteral(
            "İlk kurulum ekranında şifre alanlarının yanındaki göz düğmesi iki alanı birlikte gösterip "
            "gizliyor."),
        QStringLiteral(
            "İlk kurulumda şifre ile tekrarı farklıysa \"Şifreler eşleşmiyor.\" yazıyor ve hiçbir şey "
            "kaydedilmiyor."),
        QStringLiteral(
            "İlk kurulumda kullanıcı adı en az 3 karakter, şifre en az 8 karakter olmalı ve harf ile "
            "rakam içermeli."),
        QStringLiteral("Hesap oluşturulunca yeni hesapla oturum kendiliğinden açılıyor."),
        QStringLiteral(
            "Hesap oluşturma sırasında yazma hatası olursa ekran takılı kalmıyor; hata gösteriliyor ve "
            "yeniden denenebiliyor."),
        QStringLiteral(
            "Kullanım koşulları onayı kaydedilemezse uyarı gösteriliyor ve koşullar sonraki açılışta "
            "yeniden soruluyor."),
        QStringLiteral(
            "Hesaplar silinmiş göründüğünde açılan ekrandan yedekleme ekranına geçilebiliyor; hesaplar "
            "geri gelince program devam ediyor."),
        QStringLiteral(
            "Çıkış yapıldığında, üyelik zorunlu değilse program oturumsuz kullanılmaya devam ediyor."),
        QStringLiteral(
            "Ayarlar ekranındaki \"Giriş Yap\" düğmesi giriş sayfasını açıyor; giriş yapılınca ayarlar "
            "tam listeyle yenileniyor."),
        QStringLiteral("Tasarım notları şeridi, notlar hazır olmadığı sürece ekranda yer kaplamıyor."),
        QStringLiteral(
            "Programın ekran görüntüsü, tasarım notlarına eklenmek üzere en çok 1600 piksel genişliğinde "
            "alınıyor."),
        QStringLiteral("Ekran görüntüsüne başlık, yan menü ve içerik giriyor; alt bant girmiyor."),
        QStringLiteral(
            "Tasarım notu yazarken açık ekranın adı menü yolundan ya da araç başlığından kendiliğinden "
            "alınıyor."),
        QStringLiteral("Adı bulunamayan ekranlar tasarım notlarında \"Ekran\" olarak anılıyor."),
        QStringLiteral(
            "Yenile düğmesine basıldığında açık ekranlar yeniden yükleniyor; kabuk yeniden kurulsa da bu "
            "sayım korunuyor."),
        QStringLiteral(
            "Ana sayfa menü ızgarası, yan menünün tamamı ve arama sonuçları bilgi bankası ekranlarıyla "
            "gelecek; şimdilik yerlerinde bunu söyleyen birer not var."),
        QStringLiteral(
            "Nöbetçi eczane, oda ve dava panelleri gündem modülüyle gelecek; şimdilik ana sayfada bunu "
            "söyleyen kısa birer satır var."),
        QStringLiteral(
            "Geri bildirim, yedekleme, veri paketi, servis durumu ve internet trafiği ekranları henüz "
            "yapılmadı; açıldıklarında bunu söylüyorlar."),
        QStringLiteral(
            "Veri paketi duyuruları ve uygulama güncelleme bandı, uzak bildirim adresi tanımlanana kadar "
            "yer kaplamıyor."),
        QStringLiteral(
            "Hatırlatmalar, işletme kayıtları, finans ve hasta takibi kayıtları açılışta şifreli olarak "
            "açılıyor."),
        QStringLiteral(
            "Hangi kayıt bölümlerinin şifreli olduğu program tarafından izleniyor; şifreli bir bölüm "
            "yanlışlıkla şifresiz açılmıyor."),
        QStringLiteral("Ayarlar açılamazsa program varsayılan ayarlarla çalışmaya devam ediyor."),
        QStringLiteral("Şifreleme anahtarı hiçbir zaman ekrana ya da hata kayıtlarına yazılmıyor."),
        QStringLiteral(
            "Program sınanırken gerçek kayıtlarınıza, internete ya da anahtar zincirinize dokunulmuyor."),
        QStringLiteral("Bütün ekranlar her sürümden önce otomatik olarak sınanıyor."),
        QStringLiteral(
            "Her sürüm, hata uyarısı vermeden derlenmek zorunda; uyarı veren sürüm yayımlanmıyor."),
        QStringLiteral("Program Windows ve Linux'ta aynı biçimde çalışıyor."),
        QStringLiteral(
            "Kayıt deposu ekranlardan bağımsız çalışıyor; bir ekran hatası kayıtlarınıza zarar vermiyor."),
        QStringLiteral(
            "Hesaplama ve veri kuralları ekranlardan ayrı tutuluyor ve her sürümden önce ayrı ayrı "
            "sınanıyor."),
        QStringLiteral(
            "Hoş geldiniz yazısının altında üye profilindeki ad soyad, yoksa kullanıcı adı gösteriliyor."),
        QStringLiteral("Başlıktaki DAVO yazısının ilk iki harfi beyaz, son iki harfi kehribar renginde."),
        QStringLiteral("Arama alanı doluyken sonunda bir temizleme düğmesi beliriyor."),
        QStringLiteral("Saat rakamları eşit genişlikte yazılıyor; saniyeler değişirken saat kaymıyor."),
        QStringLiteral("Şifre ve hesap güvenliği simgesi yalnızca oturum açıkken görünüyor."),
        QStringLiteral("Dar pencerede menü düğmesi yan menüyü soldan açılan bir çekmecede gösteriyor."),
        QStringLiteral("Geniş pencerede yan menü içeriğin solunda sabit duruyor."),
        QStringLiteral("Yan menüden bir yer seçilince çekmece kapanıyor ve arama temizleniyor."),
        QStringLiteral("Arama panelinden açılan menü, açık ekranın üstüne açılıyor; ana sayfaya dönülmüyor."),
        QStringLiteral("Arama, yazmayı bıraktığınız anda çalışıyor; her tuşta ekran yeniden çizilmiyor."),
        QStringLiteral("Görünüm ekranındaki yaşam günü anahtarı bandı ana sayfada hemen açıp kapatıyor."),
        QStringLiteral("Koyu tema seçiliyken tema simgesi güneş, açık temada ay gösteriyor."),
        QStringLiteral("Tema simgesi sistem temasını seçmiyor; açık ile koyu arasında geçiş yapıyor."),
        QStringLiteral("Sürüm notları penceresi en yeni 12 notu gösteriyor."),
        QStringLiteral("Alt bantta solda DAVO adı ve alt başlığı, sağda sürüm numarası duruyor."),
        QStringLiteral("Kullanım koşullarının metin sürümü 1; metin değişirse koşullar yeniden soruluyor."),
        QStringLiteral(
            "Kullanım koşullarını onayladığınız ayarlarda saklanıyor; koşullar her açılışta yeniden "
            "sorulmuyor."),
        QStringLiteral("Ayarlar kutusu açılamazsa kullanım koşulları adımı atlanıyor ve onay saklanmıyor."),
        QStringLiteral(
            "Hesap kutusu açılamadığında ilk kurulum ve kurtarma ekranı gösterilmiyor; program koşullar "
            "adımına geçiyor."),
        QStringLiteral(
            "Menü kurulumunda bulunamayan üst menüler varsa adları ayarlar ekranında kırmızı yazıyla "
            "listeleniyor."),
        QStringLiteral("Kurtarma kodu yalnızca oluşturulduğu anda bir kez gösteriliyor."),
        QStringLiteral(
            "Ayarlar ekranı oturum açan herkese aynı satırları gösteriyor; modül erişim anahtarları bu "
            "ekranı etkilemiyor."),
        QStringLiteral("Üyelik zorunluyken oturum açılmamışsa kabuk yerine üye girişi gösteriliyor."),
        QStringLiteral(
            "Belge klasörüne taşınamayan eski belgeler sayılıyor; taşıma hatası açılışı durdurmuyor."),
        QStringLiteral(
            "25 MB'tan büyük eski belgeler belge klasörüne taşınmıyor; kayıtlarda olduğu gibi kalıyor."),
        QStringLiteral("Hiçbir içeriğin kullanmadığı belge dosyaları belge klasöründen temizleniyor."),
        QStringLiteral("Giriş ve içerik açma gibi işlemler yalnızca oturum açmış kullanıcı için sayılıyor."),
        QStringLiteral("Kısa bildirimler sıraya giriyor; yeni bildirim öncekinin kaybolmasını bekliyor."),
    };
    return notes;
}

}  // namespace davo
