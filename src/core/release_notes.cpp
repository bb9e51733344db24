#include "core/release_notes.h"

namespace davo {

// Newest first; the first ones open with a headline in capitals.
const QStringList& surumNotlari() {
    static const QStringList notes{
        QStringLiteral(
            "YENİ KABUK: Ana pencere artık tek bir çerçevede açılıyor: üstte arama alanı, saat ve eylem "
            "simgeleriyle başlık bandı, solda yan menü, ortada içerik alanı, altta sürüm bandı."),
        QStringLiteral("İLK KURULUM: Program ilk kez açıldığında yönetici hesabı bu ekrandan oluşturuluyor; "
                       "hesap yalnızca bu cihazda saklanıyor."),
        QStringLiteral("KULLANIM KOŞULLARI: Sorumluluk bildirimi ilk açılışta bir kez gösteriliyor ve onay "
                       "ayarlara kaydediliyor; Yardım simgesi aynı metni salt okunur açıyor."),
        QStringLiteral("KAYIT DEPOSU: Bütün veriler programın kendi kayıt deposunda, belgeler klasöründe "
                       "kutu dosyaları olarak tutuluyor."),
        QStringLiteral("ŞİFRELİ KUTULAR: Kişisel ve işletme kutuları tek bir anahtarla AES-256 ile "
                       "şifreleniyor; anahtar sistemin güvenli deposunda duruyor."),
        QStringLiteral("GÖRÜNÜM: Açık, koyu ve sistem teması ile yazı boyutu Ayarlar > Görünüm ekranından "
                       "değiştiriliyor ve bütün pencereye anında uygulanıyor."),
        QStringLiteral("Kutu dosyası her kaydı uzunluk, anahtar, değer ve CRC-32 denetim toplamından oluşan "
                       "ayrı bir çerçeve olarak ekliyor."),
        QStringLiteral("Bir kutunun anahtarı ya 32 bitlik işaretsiz bir tamsayı ya da en çok 255 baytlık bir "
                       "metin olabiliyor."),
        QStringLiteral("Silinen kayıt, değeri olmayan bir çerçeveyle işaretleniyor; eski çerçeve "
                       "sıkıştırmaya kadar dosyada kalıyor."),
        QStringLiteral("Açılışta hasarlı bir çerçeve bulunursa dosya son sağlam çerçeveden kesiliyor ve kutu "
                       "kalan kayıtlarla açılıyor."),
        QStringLiteral("Hasarlı kutunun kurtarılması hata ayıklama konsoluna \"Recovering corrupted box.\" "
                       "olarak yazılıyor."),
        QStringLiteral("Sıkıştırma, canlı kayıtları geçici bir \".murvc\" dosyasına yazıp eski dosyanın "
                       "yerine koyuyor."),
        QStringLiteral("Yarım kalmış bir sıkıştırma sonraki açılışta \".murvc\" dosyasından tamamlanıyor."),
        QStringLiteral("Her açık kutunun yanında bir \".lock\" dosyası duruyor ve işletim sistemi düzeyinde "
                       "kilitleniyor; ikinci bir program aynı kutuyu açamıyor."),
        QStringLiteral("Kutu adları büyük-küçük harf ayrımı gözetmeden tek biçimde, küçük harfle tutuluyor."),
        QStringLiteral(
            "Tamsayılar 8 baytlık çift duyarlıklı sayı olarak saklanıyor ve 2^53'e kadar tam geri okunuyor."),
        QStringLiteral("Metin, sayı, mantıksal değer, bayt dizisi, liste ve eşlem türleri kutuya kendi tür "
                       "kimlikleriyle yazılıyor."),
        QStringLiteral("Tarih-saat, süre, büyük tamsayı, renk ve günün saati gibi değerler tür "
                       "bağdaştırıcılarıyla saklanıyor."),
        QStringLiteral("Şifreli kutularda her değer yeni bir 16 baytlık başlangıç vektörüyle şifreleniyor; "
                       "anahtarlar okunabilir kalıyor."),
        QStringLiteral("Şifreleme ve denetim toplamı programın kendi kodu; testlerde OpenSSL ve zlib "
                       "sonuçlarıyla karşılaştırılıyor."),
        QStringLiteral(
            "Kayıt anahtarları sıralı bir dizinde tutuluyor; kutudaki kayıtlar anahtar sırasıyla okunuyor."),
        QStringLiteral("Tembel kutular değerleri bellekte tutmuyor, gerektiğinde dosyadan okuyor."),
        QStringLiteral("Kayıt deposunun hızı, ayrı bir ölçüm programında SQLite ile karşılaştırılıyor."),
        QStringLiteral("Windows'ta dosya kilitleri ve UTF-8 klasör adları işletim sisteminin kendi "
                       "çağrılarıyla işleniyor."),
        QStringLiteral("Sık sıkıştırmayı önlemek için varsayılan kural: 60'tan fazla eski çerçeve ve "
                       "kayıtların yüzde 15'inden fazlası."),
        QStringLiteral("İçerik kutuları kendi sıkıştırma kuralıyla açılıyor."),
        QStringLiteral(
            "Kutu yazımı hata verirse kutu önceki hâlinde kalıyor; yarım yazılmış kayıt oluşmuyor."),
        QStringLiteral("Açılamayan bir kutunun yerine konan boş yedek kutu, yazma girişimini açıklayıcı bir "
                       "iletiyle reddediyor."),
        QStringLiteral("Açılış sırası sabit: önce içerik kutuları, sonra şifreli kutular, ardından ayarlar "
                       "ve istatistik kutuları açılıyor."),
        QStringLiteral("Eski sürümden kalan şifresiz kişisel kutular açılışta şifreli hâle taşınıyor; taşıma "
                       "sırasında \".premigrate\" yedeği tutuluyor."),
        QStringLiteral("Açılamayan bir kişisel kutunun yerine boş bir yedek kutu kullanılıyor ve gerçek veri "
                       "sanılmıyor."),
        QStringLiteral("Kişisel kutu anahtarı ilk açılışta rastgele üretiliyor ve güvenli depoya yazılıyor."),
        QStringLiteral("Güvenli depo Windows'ta kullanıcıya özel, sistem korumalı bir dosya; diğer "
                       "sistemlerde yalnızca sahibinin okuyabildiği bir dosya."),
        QStringLiteral("Şema sürümü ve son çalışan program sürümü \"app_schema\" kutusuna yazılıyor."),
        QStringLiteral("Belgeler \"davo_belgeler\" klasöründe, kimlikleriyle ayrı dosyalar olarak duruyor."),
        QStringLiteral("Kayıtların içinde kalmış eski belge baytları arka planda belge klasörüne taşınıyor."),
        QStringLiteral("Açılış adımlarından biri hata verirse program açılış hatası ekranını gösteriyor."),
        QStringLiteral("Açılış hatası ekranı hatayı ve nerede oluştuğunu gösteriyor; ev klasörünüzün yolu "
                       "\"~\" ile gizleniyor."),
        QStringLiteral("Açılış hatası ekranındaki düğme hatayı ayrıntılarıyla panoya kopyalıyor."),
        QStringLiteral(
            "Yakalanmayan hatalar kullanım istatistikleri kutusundaki yerel hata listesine yazılıyor."),
        QStringLiteral("Hata listesi en çok 200 kayıt tutuyor ve aynı hatayı bir kez sayıyor."),
        QStringLiteral(
            "Hata listesinde kullanıcı yalnızca kimliğinin SHA-256 özetinin ilk 8 karakteriyle anılıyor."),
        QStringLiteral("Görünüm ayarları \"be_settings\" kutusunda \"app_theme_mode\", \"app_text_scale\" ve "
                       "\"app_life_day_banner\" anahtarlarıyla saklanıyor."),
        QStringLiteral("Yazı boyutu yüzde 85 ile yüzde 150 arasında tutuluyor; aralık dışındaki kayıtlı "
                       "değerler sınıra çekiliyor."),
        QStringLiteral("Okunamayan ayar değerleri programı durdurmuyor; varsayılan değer kullanılıyor."),
        QStringLiteral("Son bakılan yerler en çok 25, favoriler en çok 200 kayıtla \"be_settings\" kutusunda "
                       "tutuluyor."),
        QStringLiteral("Aynı yere art arda yapılan ziyaret son bakılanlar listesini yeniden yazmıyor."),
        QStringLiteral("Silinmiş menü ya da içeriği gösteren kısayollar listede atlanıyor."),
        QStringLiteral("Yayından kaldırılmış menülerin altındaki içerikler hızlı erişimde gösterilmiyor."),
        QStringLiteral("Menü yolu en çok 64 adım yukarı izleniyor; döngüye giren bir üst menü zinciri "
                       "programı kilitlemiyor."),
        QStringLiteral("Okunamayan bir kayıt atlanıyor ve veri sağlığı sayacına ekleniyor; program açılmaya "
                       "devam ediyor."),
        QStringLiteral("Varsayılan gider kategorileri, vergi takvimi ve araç türleri ilgili kutular boşsa "
                       "bir kez ekleniyor."),
        QStringLiteral("Hazır cevap şablonları ilk açılışta bir kez ekleniyor."),
        QStringLiteral("Net varlık geçmişi, eski sürümlerin ayarlar kutusundan kendi kutusuna taşınıyor."),
        QStringLiteral(
            "Eski sürümlerde ayarlarda tutulan modül anahtarları şifreli erişim kutusuna taşınıyor."),
        QStringLiteral(
            "Kullanıcı hesapları şifreli \"app_users\" kutusunda, her biri kendi mühürüyle saklanıyor."),
        QStringLiteral(
            "Hesap kayıtlarının mührü HMAC-SHA256 ile hesaplanıyor; mührü tutmayan kayıt yok sayılıyor."),
        QStringLiteral("Mühürsüz eski kayıtlar ilk okunuşta mühürlenip geri yazılıyor."),
        QStringLiteral("Şifreler PBKDF2-HMAC-SHA256 ile, her hesaba özel tuzla özetleniyor."),
        QStringLiteral("Şifre özetleri sabit süreli karşılaştırmayla doğrulanıyor."),
        QStringLiteral("Hatalı girişler sayılıyor ve giriş kademeli olarak kilitleniyor; kalan süre dakika "
                       "olarak bildiriliyor."),
        QStringLiteral(
            "Yönetici tarafından pasife alınan hesap giriş yapamıyor ve bunun nedeni açıkça yazılıyor."),
        QStringLiteral("Kullanıcı adı giriş sırasında büyük-küçük harf ayrımı gözetmeden ve boşlukları "
                       "kırpılarak aranıyor."),
        QStringLiteral(
            "Varsayılan şifreyle giriş yapan hesap, yeni şifre belirlenmeden oturum açmış sayılmıyor."),
        QStringLiteral(
            "\"Beni hatırla\" seçeneği hesabı 30 gün hatırlıyor; başka bir hesap aynı anda hatırlanmıyor."),
        QStringLiteral("Şifre değiştirildiğinde hatırlanan oturum siliniyor."),
        QStringLiteral(
            "Kurtarma kodları dörder karakterlik dört gruptan oluşuyor ve yalnızca özetleri saklanıyor."),
        QStringLiteral("Kurtarma koduyla şifre yenilendiğinde yeni bir kurtarma kodu üretiliyor."),
        QStringLiteral(
            "Hatırlatma sorusunun cevabı, büyük-küçük harf ve boşluk farkları giderilerek özetleniyor."),
        QStringLiteral("Kurtarma kodu ve hatırlatma cevabı denemeleri ayrı ayrı sayılıyor ve kilitleniyor."),
        QStringLiteral(
            "Üye kaydı alanları tek tek denetleniyor ve her alan için ayrı bir Türkçe ileti veriliyor."),
        QStringLiteral("İl ve ilçe listesi Türkiye'nin 81 ilini ve ilçelerini içeriyor."),
        QStringLiteral("Eczacılık fakülteleri listesi programla geliyor."),
        QStringLiteral("İlk hesap kurulduktan sonra kurulum işareti güvenli depoya yazılıyor."),
        QStringLiteral("Kurulum yapılmış bir cihazda hesap kutusu boşalırsa yeni yönetici hesabı açılmıyor; "
                       "yalnızca yedekten geri yükleme öneriliyor."),
        QStringLiteral("Hesap kutusu açılamadığında program boş bir yedek kutuyla devam ediyor ve bu kutuya "
                       "hesap yazmıyor."),
        QStringLiteral("Modül erişim anahtarları yalnızca oturum açmamış kişiyi kısıtlıyor; oturum açan "
                       "kullanıcı bütün modülleri görüyor."),
        QStringLiteral("Kişisel modüller ve hasta takibi, oturum açılmadan varsayılan olarak kapalı."),
        QStringLiteral("Üyelik zorunlu kılındığında oturum kapanınca açık pencereler kapanıyor ve giriş "
                       "ekranı geliyor."),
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
        QStringLiteral(
            "Para alanına yazılan rakamlar kuruş olarak alınıyor; virgül ve nokta kendiliğinden yerleşiyor."),
        QStringLiteral("Türkçe yazılmış tutarlar (\"1.234,56 TL\") sayıya çevrilebiliyor."),
        QStringLiteral("Sıralama Türkçe alfabeye göre yapılıyor."),
        QStringLiteral("Ağır hesaplar arka planda çalışıyor; sonuç arayüze geri veriliyor."),
        QStringLiteral("Hata iletilerinde ev klasörünüzün yolu \"~\" ile gizleniyor."),
        QStringLiteral(
            "Kayıt ekranları ortak bir liste ve form düzeniyle yapılıyor: arama, ekleme, düzenleme, silme."),
        QStringLiteral("Silme işlemi her zaman \"Silinsin mi?\" onayı istiyor."),
        QStringLiteral("Form kaydedilirken her alan kendi iletisini gösteriyor; hatalı form kaydedilmiyor."),
        QStringLiteral(
            "Kaydetme sürerken düğme devre dışı kalıyor; ikinci bir basış ikinci kayıt oluşturmuyor."),
        QStringLiteral("Kaydetme başarısız olursa form girilen bilgileri koruyor ve \"Kaydedilemedi: \" ile "
                       "hatayı gösteriyor."),
        QStringLiteral("Kısa bildirimler pencerenin altında sırayla gösteriliyor."),
        QStringLiteral("Bütün iletişim kutuları ortak bir çerçeveyle açılıyor."),
        QStringLiteral(
            "Tarih seçici Türkçe ay ve gün adlarıyla açılıyor ve izin verilen aralık dışına çıkmıyor."),
        QStringLiteral("Simgeler programla gelen Material Design simge yazı tipinden çiziliyor."),
        QStringLiteral("Programla birlikte Noto Sans ve DejaVu Sans yazı tipleri geliyor."),
        QStringLiteral("Ekranlar arasında geçiş, kabuğun iç gezgini üzerinden yapılıyor; başlık, yan menü ve "
                       "alt bant yerinde kalıyor."),
        QStringLiteral("Geri ok yalnızca açılmış bir ekranın üstünde görünüyor."),
        QStringLiteral("Ana sayfa \"/\" adıyla iç gezginin ilk ekranı."),
        QStringLiteral("Bir menü açıldığında ekran \"menu:\" ve menü kimliği adıyla açılıyor; tasarım "
                       "notları bu adla gruplanıyor."),
        QStringLiteral("Araç ekranları \"arac:\" ve araç anahtarıyla, alt ekranları araç anahtarı ile alt "
                       "ekran başlığıyla adlandırılıyor."),
        QStringLiteral(
            "Yan menüden ana sayfaya, bir menüye ya da bir araca gidildiğinde önce ana sayfaya dönülüyor."),
        QStringLiteral("Pencere 800 pikselden genişse yan menü içeriğin yanında duruyor."),
        QStringLiteral(
            "Pencere 800 pikselden darsa yan menü başlıktaki menü düğmesiyle açılan bir çekmecede duruyor."),
        QStringLiteral(
            "Başlıktaki arama alanına iki karakter yazıldığında arama paneli içerik alanını kaplıyor."),
        QStringLiteral(
            "Arama paneli açıkken açık ekranlar kapanmıyor; arama temizlenince kaldıkları yerden görünüyor."),
        QStringLiteral("Başlık bandı koyu mavi geçişli zemin üzerinde hoş geldiniz yazısını, DAVO adını ve "
                       "arama alanını gösteriyor."),
        QStringLiteral("Başlıktaki saat her saniye yenileniyor; saniyeler küçük yazıyla ayrı duruyor."),
        QStringLiteral("Saatin altında Türkçe tarih ve gün adı yazıyor."),
        QStringLiteral("Başlık 600 pikselden darsa üç satıra bölünüyor."),
        QStringLiteral(
            "Başlıkta arama, yenileme, tema, ayarlar, geri bildirim ve yardım simgeleri her zaman duruyor."),
        QStringLiteral("Oturum açıkken başlıkta şifre, yedekleme ve çıkış simgeleri de görünüyor."),
        QStringLiteral("Arama simgesi klavye odağını arama alanına taşıyor."),
        QStringLiteral("Yenile simgesi menü ve içerik önbelleklerini bırakıp açık ekranları yeniden yüklüyor "
                       "ve \"Veriler yenilendi.\" diyor."),
        QStringLiteral("Çıkış simgesi önce \"Programdan çıkılsın mı?\" diye soruyor; \"Vazgeç\" oturumu açık "
                       "bırakıyor."),
        QStringLiteral("Şifre değiştirme önce mevcut şifreyi soruyor, sonra yeni şifreyi iki kez istiyor."),
        QStringLiteral("Yeni şifre iki kez farklı yazılırsa \"Şifreler aynı değil.\" iletisi gösteriliyor ve "
                       "hiçbir şey kaydedilmiyor."),
        QStringLiteral("Şifre değişince \"Şifreniz değiştirildi.\" bildirimi gösteriliyor."),
        QStringLiteral("Tema simgesi gündüz ve gece modu arasında geçiş yapıyor."),
        QStringLiteral("Yardım simgesi \"Sık Sorulan Sorular\" menüsünü açıyor; bu menü yoksa kullanım "
                       "koşullarını gösteriyor."),
        QStringLiteral("Ayarlar ve Yetkilendirme ekranı oturum açılmadan yalnızca giriş ve görünüm "
                       "seçeneklerini gösteriyor."),
        QStringLiteral("Ayarlar ekranında hesap, bildirimler, içerik ve veri, yedekleme bölümleri var."),
        QStringLiteral("Ayarlar ekranındaki \"Çıkış Yap\" düğmesi oturumu hemen kapatıyor."),
        QStringLiteral(
            "Kurtarma kodu henüz yoksa ayarlar ekranı \"Oluştur\", varsa \"Yenile\" düğmesini gösteriyor."),
        QStringLiteral(
            "TİTCK geri çekme bildirimleri ayarı saklanıyor; denetimin kendisi gündem modülüyle gelecek."),
        QStringLiteral(
            "Push bildirim ayarı saklanıyor; izin hazırlanamazsa ayar kapalı kalıyor ve nedeni yazılıyor."),
        QStringLiteral("Bildirim ayarı kaydedilemezse \"Bildirim ayarı kaydedilemedi\" iletisi gösteriliyor "
                       "ve anahtar kayıtlı değere dönüyor."),
        QStringLiteral("Menü kurulumu sonucu varsa ayarlar ekranında kaç menü eklendiği gösteriliyor."),
        QStringLiteral("Görünüm ekranında tema Sistem, Açık ya da Koyu olarak seçiliyor."),
        QStringLiteral("Yazı boyutu kaydırıcısı yüzde 85'ten yüzde 150'ye beşer beşer ilerliyor; "
                       "\"Varsayılan\" yüzde 100'e döndürüyor."),
        QStringLiteral("Görünüm ekranındaki örnek metin yazı boyutunun etkisini hemen gösteriyor."),
        QStringLiteral("Ana sayfada yaşam günü bandı: üye profilindeki doğum tarihinden bugünün hayatınızın "
                       "kaçıncı günü olduğunu gösteriyor."),
        QStringLiteral("Yaşam günü bandı mezuniyet tarihinden meslekteki gün sayısını da yıl, ay ve gün "
                       "olarak yazıyor."),
        QStringLiteral("Doğum gününüzde ve mezuniyet yıl dönümünüzde bant kutlama satırı ekliyor."),
        QStringLiteral("29 Şubat doğumlular artık yıl olmayan yıllarda 28 Şubat'ta kutlanıyor."),
        QStringLiteral("Gelecekteki ya da okunamayan bir tarih bantta satır oluşturmuyor."),
        QStringLiteral("Yaşam günü bandı Görünüm ekranından kapatılabiliyor."),
        QStringLiteral("Gün sayıları binlik ayırıcıyla yazılıyor: \"13.496.\"."),
        QStringLiteral("Ana sayfadaki hatırlatmalar paneli, hatırlatma yoksa yer kaplamıyor."),
        QStringLiteral("Ana sayfada bilgi bankasının menü ve içerik sayıları gösteriliyor."),
        QStringLiteral("Alt banttaki sürüm düğmesi son sürüm notlarını bir pencerede açıyor."),
        QStringLiteral("Sürüm notları ana sayfadaki \"Son Güncellemeler\" kartında da listeleniyor."),
        QStringLiteral("Henüz yapılmamış bölümler açıldığında bunu açıkça söyleyen bir sayfa gösteriliyor; "
                       "uydurma veri gösterilmiyor."),
        QStringLiteral("Menü ağacı düğümleri \"menu_nodes\" kutusunda başlık, üst menü, sıra, renk ve yayın "
                       "durumuyla saklanıyor."),
        QStringLiteral("Menüler sıra numarasına, sonra küçük harfli başlığa göre sıralanıyor."),
        QStringLiteral(
            "İçerik öğeleri \"content_items\" kutusunda not, bağlantı ya da belge olarak saklanıyor."),
        QStringLiteral(
            "Kod listeleri (ATC, ICD-10 ve benzerleri) ayrı bir kutuda gruplar hâlinde tutuluyor."),
        QStringLiteral("Açılıştan sonra menü, içerik ve kod listeleri bellekte tutuluyor; yazmalar sırayla "
                       "kutuya işleniyor."),
        QStringLiteral("Toplu işlemler için içerik kutuları geçici olarak tam açılıyor; iş bitince ya da "
                       "hata olunca bellek kopyası yenileniyor."),
        QStringLiteral("Bir kayıt yazılmadan önce geri okunabildiği denetleniyor; okunamayacak bir kayıt "
                       "diske yazılmıyor."),
        QStringLiteral("Kod listesinden bir kaydı taşırken önce yeni yer yazılıyor, sonra eski kayıt "
                       "siliniyor; yazma hatasında kayıt kaybolmuyor."),
        QStringLiteral("Menü yayından kaldırılınca altındaki içerikler okuyuculara gösterilmiyor."),
        QStringLiteral("Menü düğümleri toplu olarak yeniden sıralanabiliyor."),
        QStringLiteral("Notların önceki sürümleri saklanıyor; her sürüm tarihi ve metniyle tutuluyor."),
        QStringLiteral("Not metni biçimi başlıkları, listeleri, tabloları ve etiketli alanları tanıyor."),
        QStringLiteral("Notlar arası bağlantılar \"[[bkz:etiket::m:kimlik]]\" biçiminde yazılıyor."),
        QStringLiteral("Not bağlantıları düz metne çevrilirken yalnızca etiketleri kalıyor."),
        QStringLiteral(
            "Mevzuat notlarında \"MADDE\", \"GEÇİCİ MADDE\" ve bölüm başlıkları ana hat olarak algılanıyor."),
        QStringLiteral("Ana hat algılaması Türkçe büyük harf kurallarına uyuyor: \"GEÇICI\" ile \"GEÇİCİ\" "
                       "ayrı tutuluyor."),
        QStringLiteral("Ana hat en çok 300 başlık ve satır başına 120 karakterle sınırlanıyor."),
        QStringLiteral("Dış bağlantılar yalnızca \"http\" ya da \"https\" adresiyse açılıyor."),
        QStringLiteral("Telefon ve e-posta bağlantıları yalnızca izin verilen yerlerde açılıyor."),
        QStringLiteral(
            "Arama sonuç parçaları ve vurgu aralıkları Türkçe harf katlamasına göre hesaplanıyor."),
        QStringLiteral("Not içindeki resimler ve ilaç listesi bağlantıları metin biçiminde işaretleniyor."),
        QStringLiteral("Etiketli alanlar (\"§§LAB§§\") notlarda ayrı bir tablo olarak tanınıyor."),
        QStringLiteral(
            "Kayıt deposunun çerçeve okuyucusu bozuk baytlara karşı ayrı bir deneme programıyla sınanıyor."),
        QStringLiteral(
            "Şifreli kutuların anahtarı eksikse kutu açılmıyor ve boş kutu gerçek veri sanılmıyor."),
        QStringLiteral("Kasa şifrelemesi AES-256-GCM ile, anahtar PBKDF2 ile türetilerek yapılıyor."),
        QStringLiteral("E-posta adresleri küçük harfe çevrilerek tek biçimde saklanıyor."),
        QStringLiteral("Kayıt modelleri saklanan eşlemlerden okunuyor ve aynı anahtarlarla geri yazılıyor."),
        QStringLiteral(
            "Numaralandırmalar adlarıyla saklanıyor; bilinmeyen bir ad varsayılan değerle okunuyor."),
        QStringLiteral(
            "Saklanan tarihler yerel tarih-saat metni olarak tutuluyor ve esnek biçimde okunuyor."),
        QStringLiteral("Başka saat dilimlerindeki zamanlar UTC anları olarak saklanıyor."),
        QStringLiteral(
            "Programın bütün \"şimdi\" bilgisi tek bir saatten geliyor; testler bu saati sabitleyebiliyor."),
        QStringLiteral(
            "Platforma özgü klasörler (belgeler, geçici, uygulama desteği) tek bir yerden veriliyor."),
        QStringLiteral("Programla gelen dosyalar programın yanındaki \"assets\" klasöründen okunuyor."),
        QStringLiteral("Program penceresi Türkçe yerel ayarla açılıyor."),
        QStringLiteral("Fusion biçimi ve programın kendi açık/koyu renk paleti kullanılıyor."),
        QStringLiteral("Renk şeması #673AB7 ana renginden türetiliyor."),
        QStringLiteral("Kartlar 16, giriş alanları ve düğmeler 12, iletişim kutuları 18 piksel köşe "
                       "yuvarlaklığıyla çiziliyor."),
        QStringLiteral("Koyu temada başlık çubukları yüzey renginde, açık temada ana renkte."),
        QStringLiteral("Giriş alanları kenarlıksız, dolgulu zeminle çiziliyor."),
        QStringLiteral("Açık ve koyu tema arasında geçiş bütün pencereyi tek seferde yeniden boyuyor."),
        QStringLiteral("Yazı boyutu değişikliği bütün pencereye tek seferde uygulanıyor."),
        QStringLiteral("İlk kurulum ekranında şifre alanlarının yanındaki göz düğmesi iki alanı birlikte "
                       "gösterip gizliyor."),
        QStringLiteral("İlk kurulumda şifre ile tekrarı farklıysa \"Şifreler eşleşmiyor.\" yazıyor ve hiçbir "
                       "şey kaydedilmiyor."),
        QStringLiteral("İlk kurulumda kullanıcı adı en az 3 karakter, şifre en az 8 karakter olmalı ve harf "
                       "ile rakam içermeli."),
        QStringLiteral("Hesap oluşturulunca yeni hesapla oturum kendiliğinden açılıyor."),
        QStringLiteral("Hesap oluşturma sırasında yazma hatası olursa ekran takılı kalmıyor; hata "
                       "gösteriliyor ve yeniden denenebiliyor."),
        QStringLiteral("Kullanım koşulları onayı kaydedilemezse uyarı gösteriliyor ve koşullar sonraki "
                       "açılışta yeniden soruluyor."),
        QStringLiteral("Hesap kutusu kurtarma ekranından yedek ekranı açılabiliyor; hesaplar geri gelince "
                       "program devam ediyor."),
        QStringLiteral(
            "Çıkış yapıldığında, üyelik zorunlu değilse program oturumsuz kullanılmaya devam ediyor."),
        QStringLiteral("Ayarlar ekranındaki \"Giriş Yap\" düğmesi giriş sayfasını açıyor; giriş yapılınca "
                       "ayarlar tam listeyle yenileniyor."),
        QStringLiteral("Tasarım notları şeridi, not deposu hazır olmadığı sürece yer kaplamıyor."),
        QStringLiteral("Kabuğun ekran görüntüsü en çok 1600 piksel genişliğinde PNG olarak alınıyor."),
        QStringLiteral("Ekran görüntüsüne başlık, yan menü ve içerik giriyor; alt bant girmiyor."),
        QStringLiteral(
            "Açık ekranın adı, tasarım notları için menü yolundan ya da araç başlığından çıkarılıyor."),
        QStringLiteral("Ekran adının bulunamadığı yerde \"Ekran\" adı kullanılıyor."),
        QStringLiteral("Yenileme sayacı kabuk yeniden kurulsa da korunuyor."),
        QStringLiteral("Ana sayfa menü ızgarası, yan menünün tamamı ve arama sonuçları bilgi bankası "
                       "ekranlarıyla gelecek; şimdilik yerlerinde bunu söyleyen birer not var."),
        QStringLiteral("Nöbetçi eczane, oda ve dava panelleri gündem modülüyle gelecek; şimdilik ana sayfada "
                       "bunu söyleyen kısa birer satır var."),
        QStringLiteral("Geri bildirim, yedekleme, veri paketi, servis durumu ve internet trafiği ekranları "
                       "henüz yapılmadı; açıldıklarında bunu söylüyorlar."),
        QStringLiteral("Veri paketi duyuruları ve uygulama güncelleme bandı, uzak bildirim adresi "
                       "tanımlanana kadar yer kaplamıyor."),
        QStringLiteral("Kişisel modül kutuları (hatırlatmalar, işletme kayıtları, finans, hasta takibi) "
                       "açılışta şifreli olarak açılıyor."),
        QStringLiteral(
            "Kişisel kutuların şifreleme durumu \"be_secure_meta\" kutusunda kutu adıyla işaretleniyor."),
        QStringLiteral("Ayarlar kutusu açık değilse ayar okuyucuları varsayılan değerlerle çalışıyor."),
        QStringLiteral("Kişisel kutu anahtarı asla günlüğe ya da ekrana yazılmıyor."),
        QStringLiteral("Testler gerçek ev klasörüne, ağa ya da sistem anahtarlığına dokunmuyor."),
        QStringLiteral("Ekran testleri görüntü birimi olmadan, ekran dışı modda çalışıyor."),
        QStringLiteral("Derleme uyarıları hata sayılıyor; kod her değişiklikte biçimlendiriliyor."),
        QStringLiteral(
            "Kaynak kodu C++20 ve Qt 6 ile yazıldı; kayıt deposu yalnızca standart C++ kullanıyor."),
        QStringLiteral("Kayıt deposu motoru arayüzden bağımsız ayrı bir kitaplık olarak derleniyor."),
        QStringLiteral(
            "Veri ve hesap kuralları arayüz kitaplığından ayrı tutuluyor; hepsi ekran açmadan sınanıyor."),
        QStringLiteral(
            "Hoş geldiniz yazısının altında üye profilindeki ad soyad, yoksa kullanıcı adı gösteriliyor."),
        QStringLiteral("Başlıktaki DAVO yazısının ilk iki harfi beyaz, son iki harfi kehribar renginde."),
        QStringLiteral("Arama alanı doluyken sonunda bir temizleme düğmesi beliriyor."),
        QStringLiteral("Saat rakamları eş genişlikli yazı tipiyle yazılıyor; saniyeler değişirken kaymıyor."),
        QStringLiteral("Şifre ve hesap güvenliği simgesi yalnızca oturum açıkken görünüyor."),
        QStringLiteral("Dar pencerede menü düğmesi yan menüyü 272 piksel genişliğinde bir çekmecede açıyor."),
        QStringLiteral("Geniş pencerede yan menü 252 piksel genişliğinde."),
        QStringLiteral("Yan menüden bir yer seçilince çekmece kapanıyor ve arama temizleniyor."),
        QStringLiteral("Arama panelinden açılan menü, açık ekranın üstüne açılıyor; ana sayfaya dönülmüyor."),
        QStringLiteral("Arama, son tuş vuruşundan 250 milisaniye sonra çalışıyor."),
        QStringLiteral("Görünüm ekranındaki yaşam günü anahtarı bandı ana sayfada hemen açıp kapatıyor."),
        QStringLiteral("Koyu tema seçiliyken tema simgesi güneş, açık temada ay gösteriyor."),
        QStringLiteral("Tema simgesi sistem temasını seçmiyor; açık ile koyu arasında geçiş yapıyor."),
        QStringLiteral("Sürüm notları penceresi en yeni 12 notu gösteriyor."),
        QStringLiteral("Alt bantta solda DAVO adı ve alt başlığı, sağda sürüm numarası duruyor."),
        QStringLiteral("Kullanım koşullarının metin sürümü 1; metin değişirse koşullar yeniden soruluyor."),
        QStringLiteral("Kullanım koşulları onayı \"disclaimer_accepted_version\" ayarında tutuluyor."),
        QStringLiteral("Ayarlar kutusu açılamazsa kullanım koşulları adımı atlanıyor ve onay saklanmıyor."),
        QStringLiteral("Hesap kutusu açılamadığında ilk kurulum ve kurtarma ekranı gösterilmiyor; program "
                       "koşullar adımına geçiyor."),
        QStringLiteral("Menü kurulumunda bulunamayan üst menüler varsa adları ayarlar ekranında kırmızı "
                       "yazıyla listeleniyor."),
        QStringLiteral("Kurtarma kodu yalnızca oluşturulduğu anda bir kez gösteriliyor."),
        QStringLiteral("Ayarlar ekranı oturum açan herkese aynı satırları gösteriyor; modül erişim "
                       "anahtarları bu ekranı etkilemiyor."),
        QStringLiteral("Üyelik zorunluyken oturum açılmamışsa kabuk yerine üye girişi gösteriliyor."),
        QStringLiteral(
            "Belge klasörüne taşınamayan eski belgeler sayılıyor; taşıma hatası açılışı durdurmuyor."),
        QStringLiteral("25 MiB'tan büyük eski belgeler belge deposuna taşınmıyor."),
        QStringLiteral("Hiçbir içeriğin göstermediği belge dosyaları belge deposundan temizleniyor."),
        QStringLiteral("Giriş ve içerik açma gibi işlemler yalnızca oturum açmış kullanıcı için sayılıyor."),
        QStringLiteral("Kısa bildirimler sıraya giriyor; yeni bildirim öncekinin kaybolmasını bekliyor."),
    };
    return notes;
}

}  // namespace davo
