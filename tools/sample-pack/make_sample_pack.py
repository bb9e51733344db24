#!/usr/bin/env python3
"""Writes sample_pack.ndjson, the sample knowledge base, in the data-pack line format.

The program ships no real knowledge-base content yet. This pack gives every screen, test and
first start a small tree to show: the root menus, the two special branches of the search, a code
list of public ATC and ICD-10 codes, notes with links and legislation lines, a petition template,
a labelled-field note and a document with its text. Every note says that it is sample content
("örnek veri"); nothing in it is a dose, a price or a clinical fact.

Run: python3 tools/sample-pack/make_sample_pack.py  (writes the file beside this script)
"""
import base64
import gzip
import hashlib
import json
import os

CREATED = "2026-12-01T00:00:00.000"
VERSION = "2026.12.15-ornek"
SAMPLE = "Bu içerik örnek veridir (örnek veri); programı tanıtmak için yazılmıştır, resmî bir kaynak değildir."

menus = []
contents = []
codes = []
files = []
versions = []


def turkish_lower(text):
    """Lower case the Turkish way: "İ" is "i" and "I" is "ı" (Python's lower() leaves a combining
    dot after the "i" it makes of "İ")."""
    return text.replace("İ", "i").replace("I", "ı").lower()


def turkish_upper(text):
    return text.replace("i", "İ").replace("ı", "I").upper()


def menu(id, title, parent=None, order=0, color=None):
    menus.append({"id": id, "title": title, "parentId": parent, "sortOrder": order,
                  "colorHex": color, "isPublished": True})
    return id


def item(id, node, type, title, order=0, note=None, link=None, file_id=None, file_name=None,
         source="DAVO örnek veri", source_date="2026-12-01", review="taslak"):
    contents.append({"id": id, "menuNodeId": node, "type": type, "title": title, "sortOrder": order,
                     "createdAt": CREATED, "noteText": note, "linkUrl": link, "fileId": file_id,
                     "filePath": None, "fileName": file_name, "source": source,
                     "sourceDate": source_date, "reviewStatus": review})
    return id


def about(id, node, what):
    item(id, node, "note", "Bu bölüm hakkında", 0,
         note=f"{what}\n\n{SAMPLE}\nGerçek içerik veri paketleriyle gelir.")


# --- Root menus -------------------------------------------------------------------------------
KOD = menu("smp-kod-listeleri", "KOD LİSTELERİ", order=0)
RECETE = menu("smp-recete-dagitim", "REÇETE VE DAĞITIM", order=1)
KLINIK = menu("smp-klinik-veriler", "KLİNİK VERİLER", order=2)
DILEKCE = menu("smp-dilekce-sablonlari", "DİLEKÇE VE FORM ŞABLONLARI", order=3)
HUKUK = menu("smp-hukuk", "HUKUK", order=4)
DAVALAR = menu("smp-eczaci-davalari", "ECZACI DAVALARI", HUKUK, order=0)
KUTUPHANE = menu("smp-kutuphane", "KÜTÜPHANE VE KAYNAKLAR", order=5)
SSS = menu("smp-sss", "SSS", order=6)
BILIMSEL = menu("smp-bilimsel", "BİLİMSEL", order=7)
MEVZUAT = menu("smp-mevzuat", "MEVZUAT", "smp-kutuphane", order=10)

# --- Code lists -------------------------------------------------------------------------------
about("smp-kod-hakkinda", KOD, "Kod listeleri: ilaç ve tanı sınıflandırmalarının kodları ve adları.")
KODLAR = menu("smp-kod-atc-icd", "ATC ANA GRUPLARI VE ICD-10 BÖLÜMLERİ", KOD, order=10)
# Public classifications: the 14 anatomical main groups of the WHO ATC system and six chapters
# of ICD-10 with their code ranges.
pairs = [
    ("A", "Sindirim sistemi ve metabolizma"),
    ("B", "Kan ve kan yapıcı organlar"),
    ("C", "Kardiyovasküler sistem"),
    ("D", "Dermatolojikler"),
    ("G", "Genitoüriner sistem ve seks hormonları"),
    ("H", "Sistemik hormonal preparatlar (seks hormonları ve insülinler hariç)"),
    ("J", "Sistemik kullanım için antiinfektifler"),
    ("L", "Antineoplastik ve immünomodülatör ajanlar"),
    ("M", "Kas-iskelet sistemi"),
    ("N", "Sinir sistemi"),
    ("P", "Antiparaziter ürünler, insektisitler ve repellentler"),
    ("R", "Solunum sistemi"),
    ("S", "Duyu organları"),
    ("V", "Çeşitli"),
    ("A00-B99", "Bazı enfeksiyöz ve paraziter hastalıklar"),
    ("C00-D48", "Neoplazmlar"),
    ("E00-E90", "Endokrin, beslenme ve metabolizma hastalıkları"),
    ("I00-I99", "Dolaşım sistemi hastalıkları"),
    ("J00-J99", "Solunum sistemi hastalıkları"),
    ("K00-K93", "Sindirim sistemi hastalıkları"),
]
# Each half under a node named after its classification. The ICD-10 chapters are code entries that
# open as codes (classification, path and the notes that mention them); a one-letter ATC group is
# no code title, so each main group is a short note of its own instead of an empty entry.
KODLAR_ATC = menu("smp-kod-atc", "ATC", KODLAR, order=0)
KODLAR_ICD10 = menu("smp-kod-icd10", "ICD-10", KODLAR, order=1)
for n, (code, title) in enumerate(pairs[:14]):
    item(f"smp-kod-{code.lower()}", KODLAR_ATC, "note", f"{code} - {title}", n,
         note=f"{code} - {title}\nDünya Sağlık Örgütü ATC sınıflandırmasının anatomik ana grubudur; "
              f"alt gruplar ve ilaçlar veri paketleriyle gelir.\n" + SAMPLE,
         source="DSÖ ATC sınıflandırması (örnek veri)")
entries = []
for code, title in pairs[14:]:
    entries += [f"smp-kod-{code.lower()}", f"{code} - {title}"]
codes.append({"m": KODLAR_ICD10, "e": entries})
item("smp-kod-kaynak", KODLAR, "note", "Bu listenin kaynağı", 0,
     note="Bu listedeki kodlar Dünya Sağlık Örgütü'nün ATC sınıflandırmasının ana grupları ve "
          "ICD-10'un bölüm aralıklarıdır; adlar Türkçe karşılıklarıdır.\n" + SAMPLE +
          "\nAyrıntılı listeler veri paketleriyle gelir.")

# The two standard code-list branches, with a sample entry each (the real lists come with the
# data packs).
SGK_LISTE = menu("smp-sgk-etken-madde", "SGK ETKEN MADDE KOD LİSTESİ", KOD, order=40)
SGK_LISTE_A = menu("smp-sgk-etken-a", "A HARFİ", SGK_LISTE, order=0)
item("smp-sgk-etken-not", SGK_LISTE_A, "note", "Örnek etken madde kaydı", 0,
     note="Bu dalda SGK etken madde kodları ve adları yer alır; her satır bir kod ve bir etken maddedir.\n"
          + SAMPLE + "\nGerçek liste veri paketiyle gelir; burada kod uydurulmamıştır.")
USP = menu("smp-usp", "USP SINIFLANDIRMA", KOD, order=50)
item("smp-usp-not", USP, "note", "USP sınıflandırması hakkında", 0,
     note="Bu dalda ilaçlar USP sınıflandırmasının kategorilerine ve sınıflarına göre listelenir.\n"
          + SAMPLE + "\nGerçek sınıflandırma veri paketiyle gelir.")

# The excluded branch of the knowledge search: its root may be found, nothing below it.
EXCL = menu("b5a4e422-f6a1-4da3-9888-b295805d65b6", "SGK Etken Madde Kod Listesi (03.01.2011)", KOD, order=20)
EXCL_A = menu("smp-sgk-kod-a", "A HARFİ", EXCL, order=0)
item("smp-sgk-kod-not", EXCL_A, "note", "Örnek kod satırı", 0,
     note="Bu dalın altındaki kayıtlar bilgi bankası aramasında gösterilmez.\n" + SAMPLE)

# The demoted branch: unverified entries sort last among title hits.
DEMO = menu("8800421f-5a17-4217-bd12-7cde5abea72f",
            "MEDULA Tesis Kodları — 2007 listesinden doğrulanmamış tesisler", KOD, order=30)
item("smp-tesis-1", DEMO, "note", "ÖRNEK TESİS A (doğrulanmamış)", 0, review="dogrulanmadi",
     note="Tesis adı: ÖRNEK TESİS A\nBu kayıt uydurma bir örnektir, gerçek bir tesisi göstermez.\n" + SAMPLE)
item("smp-tesis-2", DEMO, "note", "ÖRNEK TESİS B", 1, review="derleme",
     note="Tesis adı: ÖRNEK TESİS B\nBu kayıt uydurma bir örnektir, gerçek bir tesisi göstermez.\n" + SAMPLE)

# --- Prescriptions and compounding -------------------------------------------------------------
about("smp-recete-hakkinda", RECETE, "Reçete ve dağıtım: reçete türleri, majistral ve sıralı dağıtım.")
MAJ = menu("smp-majistral", "MAJİSTRAL", RECETE, order=10)
item("smp-majistral-not", MAJ, "note", "Majistral hazırlama notu (örnek)", 1,
     note="MAJİSTRAL HAZIRLAMA NOTU\n"
          + SAMPLE + "\n\n"
          "Bu not, not bağlantılarının nasıl göründüğünü gösterir:\n"
          "- Dilekçe örneği için [[bkz: Örnek başvuru dilekçesi ::i:smp-dilekce-basvuru]] notuna bakın.\n"
          "- Mevzuat örneği: [[bkz:Örnek Yönetmelik, Madde 5::i:smp-yonetmelik]].\n"
          "- Kod listeleri menüsü: [[bkz:KOD LİSTELERİ::m:smp-kod-listeleri]].\n"
          "- Sık sorulan sorular: [[bkz:SSS::m:smp-sss]].\n\n"
          "Madde 1 – Bu satır bir madde başlığı örneğidir.\n"
          "(1) Bu satır bir fıkra örneğidir:\n"
          "a) birinci bent örneği,\n"
          "b) ikinci bent örneği.\n\n"
          "Bu notta doz, fiyat ya da klinik bilgi yoktur.")
item("smp-majistral-link", MAJ, "link", "T.C. Sağlık Bakanlığı Türkiye İlaç ve Tıbbi Cihaz Kurumu", 2,
     link="https://www.titck.gov.tr/", source="DAVO örnek veri (bağlantı: titck.gov.tr)")

# --- Clinical data -------------------------------------------------------------------------------
about("smp-klinik-hakkinda", KLINIK, "Klinik veriler: laboratuvar, toksikoloji ve benzeri başvuru bilgileri.")
LAB = menu("smp-laboratuvar", "LABORATUVAR", KLINIK, order=10)
item("smp-lab-not", LAB, "note", "Laboratuvar bölümü (örnek)", 0,
     note="Bu menü laboratuvar parametreleri için ayrılmıştır.\n" + SAMPLE +
          "\nBurada hiçbir referans aralığı ya da birim değeri verilmez.")

# --- Petition templates ---------------------------------------------------------------------------
about("smp-dilekce-hakkinda", DILEKCE,
      "Dilekçe ve form şablonları: köşeli parantezli yerleri doldurulacak örnek metinler.")
dilekce = """[İL ADI] İL SAĞLIK MÜDÜRLÜĞÜNE

KONU: [Başvurunun konusu]

Aşağıda bilgileri yazılı eczanemle ilgili olarak [başvuru nedeni] hakkında gereğinin yapılmasını arz ederim.

Eczane Adı: [ECZANE ADI] · Sicil No: [SİCİL NO]
Adres: [ADRES]
Başvuru türü: [İlk başvuru / Yenileme / Değişiklik]
Belgeler tam mı: [Evet / Hayır]
Teslim alındı: [ ]

| Sıra | Belge | Adet |
|---|---|---|
| 1 | [Belge adı] | [Adet] |
| 2 | [Belge adı] | [Adet] |

[TARİH]
Ecz. [AD SOYAD]
İmza:

EKLER:
1. [Ek belge]
2. [Ek belge]

BİLİNMESİ GEREKENLER
Bu şablon örnek veridir (örnek veri); gerçek bir kurumun istediği biçimi göstermez.
Yazdırırken köşeli parantezli yerler boş çizgi olarak çıkar."""
item("smp-dilekce-basvuru", DILEKCE, "note", "Örnek başvuru dilekçesi", 1, note=dilekce)

# --- Pharmacist cases -------------------------------------------------------------------------------
about("smp-davalar-hakkinda", DAVALAR,
      "Eczacı davaları: eczacılık hukukuyla ilgili yargı kararlarının özetleri. Buradaki dava kaydı "
      "biçimi gösteren uydurma bir örnektir; gerçek bir karar değildir.")
# The first standard case category, with one case record that shows every field of the format.
DAVA_KATEGORI = menu("smp-dava-idari", "İdari Davalar (SGK, İl Sağlık Müdürlüğü, TİTCK)", DAVALAR, order=0)
dava = "\n".join([
    "§§LAB§§",
    "Eczacı İçin Sonuç|Bu kayıt dava kaydı biçimini gösteren örnek veridir (örnek veri); bir sonuç çıkarılamaz.",
    "Sonuç|Örnek",
    "Dava Türü|İdari Davalar (SGK, İl Sağlık Müdürlüğü, TİTCK)",
    "Mahkeme / Yargı Mercii|Örnek İdare Mahkemesi (uydurma)",
    "Esas No|0000/1",
    "Karar No|0000/2",
    "Karar Tarihi|01.12.2026",
    "Taraflar|Örnek Eczane ↔ Örnek Kurum",
    "Konu / Uyuşmazlık|Dava kaydının alanlarını tanıtan örnek konu.",
    "Olay Özeti|" + SAMPLE,
    "Gerekçe ve Hukuki Değerlendirme|Bu alan gerekçenin yazıldığı yerdir; burada gerçek bir gerekçe yoktur.",
    "İlgili Mevzuat|[[bkz:Örnek Bilgi Bankası Kullanım Yönetmeliği::i:smp-yonetmelik]]",
    "Hüküm|Örnek hüküm satırı.",
    "Alaka|Orta",
    "Kaynak|DAVO örnek veri",
])
item("smp-dava-ornek", DAVA_KATEGORI, "note", "Örnek dava kaydı (uydurma, örnek veri)", 0, note=dava,
     source="DAVO örnek veri", source_date="01.12.2026", review="derleme")

# --- Library and sources ----------------------------------------------------------------------------
about("smp-kutuphane-hakkinda", KUTUPHANE, "Kütüphane ve kaynaklar: belgeler, bağlantılar ve kaynak künyeleri.")
item("smp-kaynak-kunye", KUTUPHANE, "note", "Örnek kaynak künyesi", 1,
     note="§§LAB§§\n"
          "Başlık|DAVO örnek kaynak künyesi\n"
          "Tür|Kılavuz (örnek)\n"
          "Yayımlayan|DAVO örnek veri\n"
          "Özet|" + SAMPLE + "\n"
          "Bu künye etiketli alan biçimini gösterir.\n"
          # A picture line: the picture is a file the user keeps in the "davo_files" folder; no
          # pack delivers one, so until it is there the viewer says which file it looks for.
          "[[resim:ornek/ornek_kunye_resmi.png::Örnek resim satırı (örnek veri)]]\n"
          "Bilgiler|- Dil: Türkçe\n"
          "- Sayfa: 1\n"
          "- Durum: Örnek\n"
          "Kaynak|DAVO örnek veri")
item("smp-kaynak-tablo", KUTUPHANE, "note", "Örnek kaynak listesi (tablo)", 5,
     note="§§LAB§§\n"
          "Açıklama|" + SAMPLE + "\n"
          "Kaynak 1|Tür: Kılavuz\nDil: Türkçe\nDurum: Örnek\n"
          "Kaynak 2|Tür: Kitap\nDil: İngilizce\nDurum: Örnek\n"
          "Kaynak 3|Tür: Makale\nDil: Türkçe\nDurum: Örnek\n"
          "Bölümler|Örnek kılavuzun bölümleri (örnek veri)\n"
          "• Bölüm: Giriş — Sayfa: 1\n"
          "• Bölüm: Yöntem — Sayfa: 4\n"
          "• Bölüm: Sonuç — Sayfa: 9")
item("smp-mevzuat-link", KUTUPHANE, "link", "Mevzuat Bilgi Sistemi", 2, link="https://www.mevzuat.gov.tr/",
     source="DAVO örnek veri (bağlantı: mevzuat.gov.tr)")


def tiny_pdf(text):
    """A one-page PDF that shows `text` (ASCII) in Helvetica."""
    stream = f"BT /F1 14 Tf 72 720 Td ({text}) Tj ET".encode("ascii")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length " + str(len(stream)).encode() + b" >>\nstream\n" + stream + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = b"%PDF-1.4\n"
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += f"{n} 0 obj\n".encode() + body + b"\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    for off in offsets:
        out += f"{off:010d} 00000 n \n".encode()
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    return out


pdf_text = "DAVO ornek belge - Bu belge ornek veridir."
pdf = tiny_pdf(pdf_text)
files.append({"id": "smp-belge-ornek", "b64": base64.b64encode(pdf).decode("ascii"),
              "sha256": hashlib.sha256(pdf).hexdigest(), "name": "ornek_belge.pdf", "text": pdf_text})
item("smp-belge", KUTUPHANE, "document", "Örnek belge (PDF)", 3, file_id="smp-belge-ornek",
     file_name="ornek_belge.pdf")

# --- Questions -------------------------------------------------------------------------------------------
item("smp-sss-1", SSS, "note", "Bu bilgiler nereden geliyor?", 0,
     note="Şu an gördüğünüz bilgi bankası örnek veridir (örnek veri). Gerçek içerik, yayımlanan veri "
          "paketleriyle gelir ve bu örneklerin yerini alır.")
item("smp-sss-2", SSS, "note", "Not bağlantıları nasıl çalışır?", 1,
     note="Bir nottaki bağlantı başka bir menüyü ya da notu açar; örneğin "
          "[[bkz:Majistral hazırlama notu::i:smp-majistral-not]].\n" + SAMPLE)


# --- Legislation: an authored sample regulation of more than 120 lines ------------------------------------
def regulation(edition=3):
    """The sample regulation as it reads now (edition 3) or in its two earlier sample editions, so
    that the note has a version history to compare."""
    lines = [
        "ÖRNEK BİLGİ BANKASI KULLANIM YÖNETMELİĞİ",
        SAMPLE,
        "Bu metin yürürlükte bir mevzuat değildir; not görüntüleyicisinin madde, fıkra ve bent "
        "satırlarını nasıl gösterdiğini tanıtmak için yazılmıştır.",
        "",
        "BİRİNCİ BÖLÜM",
        "Amaç, Kapsam, Dayanak ve Tanımlar",
        "",
    ]
    topics = [
        ("Amaç", "Bu Yönetmeliğin amacı, örnek bilgi bankasının nasıl kullanılacağını göstermektir."),
        ("Kapsam", "Bu Yönetmelik, örnek veri paketindeki menüleri, notları ve belgeleri kapsar."),
        ("Dayanak", "Bu Yönetmelik, programın tanıtım amacıyla hazırlanmış örnek içeriğine dayanır."),
        ("Tanımlar", "Bu Yönetmelikte geçen terimlerden;"),
        ("Menüler", "Bilgi bankası menülerden oluşan bir ağaçtır."),
        ("Notlar", "Notlar menülerin altında yer alan metinlerdir."),
        ("Bağlantılar", "Bağlantılar internet adreslerini gösteren kayıtlardır."),
        ("Belgeler", "Belgeler cihazda saklanan dosyalardır."),
        ("Kod listeleri", "Kod listeleri kod ve ad çiftlerinden oluşur."),
        ("Arama", "Arama kutusu menü, not ve belge metinlerinde arar."),
        ("Sık kullanılanlar", "Kullanıcı bir menüyü ya da notu sık kullanılanlara ekleyebilir."),
        ("Son açılanlar", "Program son açılan kayıtları hatırlar."),
        ("Dilekçe şablonları", "Dilekçe şablonları köşeli parantezli alanlar içerir."),
        ("Etiketli alanlar", "Etiketli alanlı notlar her satırda bir etiket ve bir değer taşır."),
        ("Veri paketleri", "Gerçek içerik veri paketleriyle gelir."),
        ("Güncelleme", {1: "Veri paketleri yılda bir kez güncellenir.",
                        2: "Veri paketleri yeni sürümleri çıktığında güncellenir.",
                        3: "Veri paketleri yeni sürümleri çıktığında güncellenir; eski metinler saklanır."}[edition]),
        ("Örnek içerik", "Bu pakette yer alan her not örnek veridir."),
        ("Sorumluluk", "Örnek içerik hiçbir mesleki karara dayanak yapılamaz."),
    ]
    parts = {5: ("İKİNCİ BÖLÜM", "Bilgi Bankasının Bölümleri"),
             10: ("ÜÇÜNCÜ BÖLÜM", "Arama ve Kullanım"),
             15: ("DÖRDÜNCÜ BÖLÜM", "Veri Paketleri ve Son Hükümler")}
    for n, (title, text) in enumerate(topics, 1):
        if n in parts:
            lines += [parts[n][0], parts[n][1], ""]
        lines.append(title)
        lines.append(f"MADDE {n} – (1) {text}")
        if n == 4:
            for letter, term in zip("abcde", ["Bilgi bankası", "Menü", "Not", "Belge", "Örnek veri"]):
                lines.append(f"{letter}) {term}: bu Yönetmelikte örnek olarak kullanılan terimi,")
        else:
            lines.append(f"(2) Bu maddenin uygulanmasında aşağıdaki hususlara dikkat edilir:")
            lines.append("a) kayıtlar örnek olarak okunur,")
            lines.append("b) örnek kayıtlar gerçek kayıtların yerine geçmez,")
            lines.append("c) gerçek içerik veri paketleriyle gelir.")
        lines.append("")
    lines += [
        "Geçiş hükmü",
        "GEÇİCİ MADDE 1 – (1) Veri paketi kurulana kadar bu örnek içerik gösterilir.",
        "",
    ]
    if edition >= 2:
        lines += [
            "Ek hüküm",
            "Ek Madde 1 – (1) Örnek içerik kullanıcı tarafından silinmedikçe yerinde kalır.",
            "",
        ]
    lines += [
        "Yürürlük",
        f"MADDE {len(topics) + 1} – (1) Bu Yönetmelik yalnızca örnek olarak yayımlanmıştır.",
        "",
        "Yürütme",
        f"MADDE {len(topics) + 2} – (1) Bu Yönetmelik hükümlerini örnek veri paketi yürütür.",
    ]
    return "\n".join(lines)


about("smp-mevzuat-hakkinda", MEVZUAT, "Mevzuat: kanun, yönetmelik ve yönerge metinleri.")
item("smp-yonetmelik", MEVZUAT, "note", "Örnek Bilgi Bankası Kullanım Yönetmeliği", 1, note=regulation())


def version_history(content_id, earlier):
    """The stored earlier texts of a note, oldest first: (local time as ISO text, old text) pairs,
    in the versions box's format (gzip level 6 in Base64, length in UTF-16 code units)."""
    entries = []
    for at, text in earlier:
        assert len(text) >= 200, "versions are kept only for texts of 200 characters or more"
        packed = gzip.compress(text.encode("utf-8"), compresslevel=6, mtime=0)
        entries.append({"at": at, "gz": base64.b64encode(packed).decode("ascii"),
                        "n": len(text.encode("utf-16-le")) // 2})
    versions.append({"id": content_id, "list": entries})


# Two earlier sample editions of the regulation: the versions screen and "Ne Değişti" show what
# changed between them (an added article, a reworded one).
version_history("smp-yonetmelik", [("2026-11-10T09:30:00.000", regulation(1)),
                                   ("2026-11-24T14:15:00.000", regulation(2))])


# --- Medical code lists: ICD-10, ICD-11 and ATC branches under BİLİMSEL ------------------------------
# Codes and names of the public classifications (WHO ICD-10, WHO ICD-11 MMS, WHO ATC), a few of
# each; the full lists come with the data packs.
about("smp-bilimsel-hakkinda", BILIMSEL, "Bilimsel: ICD-10, ICD-11 ve ATC sınıflandırmalarından birkaç kod.")
KOD_ICD10 = menu("smp-icd10", "ICD-10", BILIMSEL, order=0)
KOD_ICD10_I = menu("smp-icd10-i", "I00-I99 - Dolaşım sistemi hastalıkları", KOD_ICD10, order=0)
KOD_ICD10_E = menu("smp-icd10-e", "E00-E90 - Endokrin, beslenme ve metabolizma hastalıkları", KOD_ICD10, order=1)
KOD_ICD10_J = menu("smp-icd10-j", "J00-J99 - Solunum sistemi hastalıkları", KOD_ICD10, order=2)
codes.append({"m": KOD_ICD10_I, "e": ["smp-icd10-i10", "I10 - Esansiyel (primer) hipertansiyon"]})
codes.append({"m": KOD_ICD10_E, "e": ["smp-icd10-e11", "E11 - İnsüline bağımlı olmayan diabetes mellitus"]})
codes.append({"m": KOD_ICD10_J, "e": ["smp-icd10-j45", "J45 - Astım",
                                       "smp-icd10-j06-9", "J06.9 - Akut üst solunum yolu enfeksiyonu, tanımlanmamış"]})
KOD_ICD11 = menu("smp-icd11", "ICD-11", BILIMSEL, order=1)
codes.append({"m": KOD_ICD11, "e": ["smp-icd11-ba00", "BA00 - Esansiyel hipertansiyon",
                                     "smp-icd11-5a11", "5A11 - Tip 2 diabetes mellitus",
                                     "smp-icd11-ca23", "CA23 - Astım",
                                     "smp-icd11-da22", "DA22 - Gastroözofageal reflü hastalığı"]})
KOD_ATC = menu("smp-atc", "ATC", BILIMSEL, order=2)
KOD_ATC_B = menu("smp-atc-b01", "B01A - Antitrombotik ajanlar", KOD_ATC, order=0)
KOD_ATC_C = menu("smp-atc-c10", "C10AA - HMG CoA redüktaz inhibitörleri", KOD_ATC, order=1)
codes.append({"m": KOD_ATC_B, "e": ["smp-atc-b01aa03", "B01AA03 - Varfarin",
                                     "smp-atc-b01ac06", "B01AC06 - Asetilsalisilik asit"]})
codes.append({"m": KOD_ATC_C, "e": ["smp-atc-c10aa01", "C10AA01 - Simvastatin",
                                     "smp-atc-c10aa05", "C10AA05 - Atorvastatin"]})

# --- Interactions: labelled notes under the four interaction menus ----------------------------------
# They show the labelled-note format and every way of writing a severity. The pairs are real
# substances; the severity letters are examples of the format, and every note says so.
ETK = menu("smp-etkilesimler", "ETKİLEŞİMLER", KLINIK, order=20)
ETK_II = menu("smp-etk-ilac-ilac", "İLAÇ - İLAÇ ETKİLEŞİMLERİ", ETK, order=0)
ETK_AI = menu("smp-etk-alkol-ilac", "ALKOL - İLAÇ ETKİLEŞİMLERİ", ETK, order=1)
ETK_IB = menu("smp-etk-ilac-besin", "İLAÇ - BESİN ETKİLEŞİMLERİ", ETK, order=2)
ETK_IH = menu("smp-etk-ilac-hastalik", "İLAÇ - HASTALIK ETKİLEŞİMLERİ", ETK, order=3)
about("smp-etk-hakkinda", ETK, "Etkileşimler: etiketli etkileşim notları; her not iki tarafı ve şiddeti yazar.")
ETK_SAMPLE = ("Bu not etiketli etkileşim notu biçimini gösteren örnek veridir (örnek veri). Şiddet harfi "
              "biçim örneğidir, bir değerlendirme değildir; klinik karar için birincil kaynağa bakın.")


def interaction(id, node, title, order, scope=None, severity=None, severity_label="Etkileşimin Şiddeti ve Risk Kategorisi",
                sourced=True):
    lines = ["§§LAB§§"]
    if scope:
        lines.append(f"Kapsam|{scope}")
    if severity is not None:
        lines.append(f"{severity_label}|{severity}")
    lines.append(f"Açıklama|{ETK_SAMPLE}")
    lines.append("Kaynak|" + ("DAVO örnek veri" if sourced else "Kaynak belirtilmemiş (örnek veri)"))
    item(id, node, "note", title, order, note="\n".join(lines),
         source="DAVO örnek veri" if sourced else None, source_date="2026-12-01" if sourced else None)


interaction("smp-etk-1", ETK_II, "Klaritromisin ve simvastatin", 0, "Klaritromisin ↔ Simvastatin", "X")
interaction("smp-etk-2", ETK_II, "Varfarin ve asetilsalisilik asit", 1, "Varfarin ↔ Asetilsalisilik asit", "D–X")
interaction("smp-etk-3", ETK_II, "Siprofloksasin ve varfarin", 2, "Siprofloksasin ↔ Varfarin", "Kategori C")
interaction("smp-etk-4", ETK_II, "Digoksin + Klaritromisin", 3, None, "Risk Faktörü D, izlem önerilir")
interaction("smp-etk-5", ETK_II, "Amlodipin ve simvastatin", 4, "Amlodipin ↔ Simvastatin", "Majör etkileşim",
            sourced=False)
interaction("smp-etk-6", ETK_AI, "Metronidazol ve alkol", 0, "Metronidazol ↔ Alkol", "X/D")
PARA_ALKOL = menu("smp-etk-parasetamol-alkol", "Parasetamol + Alkol", ETK_AI, order=10)
interaction("smp-etk-7", PARA_ALKOL, "Parasetamol", 0, None, "Orta",
            severity_label="Etkileşimin Şiddeti ve Toksikolojik Önemi")
interaction("smp-etk-8", ETK_IB, "Varfarin ve K vitamini", 0, "Varfarin ↔ K vitamini", "B/C")
interaction("smp-etk-9", ETK_IB, "Siprofloksasin + Süt ürünleri", 1, None, "Dikkat")
interaction("smp-etk-10", ETK_IH, "İbuprofen ve peptik ülser", 0, "İbuprofen ↔ Peptik ülser", "X - Kaçının")
interaction("smp-etk-11", ETK_IH, "Metformin ve böbrek yetmezliği", 1, "Metformin ↔ Böbrek yetmezliği", None,
            sourced=False)


# Pairs that the program's own mechanism tables already flag, written as interaction notes so that
# the checker finds a note where the prescription check warns. Title, severity, reason and advice
# are the tables' words; nothing is added to them.
TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "clinical", "tables")


def table_interaction(id, order, rule, a, b, names):
    members = {m for w in rule.get("weights", []) for m in w["members"]}
    members |= set(rule.get("sideA", [])) | set(rule.get("sideB", []))
    assert a in members and b in members, (rule["id"], a, b)
    text = "\n".join([
        "§§LAB§§",
        f"Kapsam|{names[0]} ↔ {names[1]}",
        f"Etkileşimin Şiddeti ve Risk Kategorisi|{turkish_upper(rule['severity'])}",
        f"Açıklama|{rule['why']}",
        f"Öneri|{rule['advice']}",
        f"Not|Bu not programın mekanizma tablosundaki «{rule['title']}» kuralından yazılmış örnek veridir "
        f"(örnek veri); tablonun kaynak satırı {rule['source']}.",
        "Kaynak|DAVO mekanizma tabloları (örnek veri)",
    ])
    item(id, ETK_II, "note", f"{names[0]} ve {turkish_lower(names[1])}", order, note=text,
         source="DAVO mekanizma tabloları (örnek veri)")


with open(os.path.join(TABLES, "mechanism_classes.json"), encoding="utf-8") as f:
    mechanism = {c["id"]: c for c in json.load(f)}
with open(os.path.join(TABLES, "pair_rules.json"), encoding="utf-8") as f:
    pairs_table = {r["id"]: r for r in json.load(f)}
table_interaction("smp-etk-t1", 10, mechanism["kanama"], "varfarin", "ibuprofen", ("Varfarin", "İbuprofen"))
table_interaction("smp-etk-t2", 11, pairs_table["lityum-nsaii"], "lityum", "ibuprofen", ("Lityum", "İbuprofen"))
table_interaction("smp-etk-t3", 12, pairs_table["metotreksat-trimetoprim"], "metotreksat", "trimetoprim",
                  ("Metotreksat", "Trimetoprim"))
table_interaction("smp-etk-t4", 13, pairs_table["statin-gemfibrozil"], "atorvastatin", "gemfibrozil",
                  ("Atorvastatin", "Gemfibrozil"))

# --- Drug database: the drug-list link -------------------------------------------------------------
# The drug records themselves come from the published product lists (tools/make_drug_data.py),
# added to the full pack at build time.
ILACDB = menu("smp-ilac-veritabani", "İLAÇ VERİTABANI", RECETE, order=20)
item("smp-ilacdb-link", ILACDB, "note", "Örnek ilaç listesi", 0,
     note="§§ILACDB§§\nÖrnek bağlantı notu: İlaç Veritabanı'nı normal reçeteli ürünlerle açar (örnek veri).\n"
          "recete=Normal")

# --- A document fetched on first opening ------------------------------------------------------------
remote_pdf_text = "DAVO ornek uzak belge - Bu belge ornek veridir."
remote_pdf = tiny_pdf(remote_pdf_text)
remote_files = [{"id": "smp-belge-uzak", "url": "belgeler/ornek_uzak_belge.pdf",
                 "sha256": hashlib.sha256(remote_pdf).hexdigest(), "name": "ornek_uzak_belge.pdf",
                 "size": len(remote_pdf), "text": remote_pdf_text}]
item("smp-belge-uzak-not", KUTUPHANE, "document", "Örnek belge (ilk açılışta indirilir)", 4,
     file_id="smp-belge-uzak", file_name="ornek_uzak_belge.pdf")

# --- Extra packs: their roots ship with the full pack ----------------------------------------------------
EK_KOK = menu("smp-ek-klinik", "EK PAKET: KLİNİK ÖRNEKLER", KUTUPHANE, order=30)
EK_UZAK = menu("smp-ek-uzak", "EK PAKET: İNDİRİLEN ÖRNEKLER", KUTUPHANE, order=31)


def extra_pack(root, parts):
    """Menus and notes of an extra pack below `root`: (id, title, parent) menus and notes under each."""
    ms, cs = [], []
    for n, (mid, title, parent) in enumerate(parts):
        ms.append({"id": mid, "title": title, "parentId": parent, "sortOrder": n, "colorHex": None,
                   "isPublished": True})
        cs.append({"id": mid + "-not", "menuNodeId": mid, "type": "note", "title": title + " (örnek)",
                   "sortOrder": 0, "createdAt": CREATED,
                   "noteText": f"{title}: ek paketle gelen örnek not.\n{SAMPLE}", "linkUrl": None,
                   "fileId": None, "filePath": None, "fileName": None, "source": "DAVO örnek veri",
                   "sourceDate": "2026-12-01", "reviewStatus": "taslak"})
    return ms, cs


extras = {
    # bundled, with a nested pack whose root it brings
    "ek_ornek_klinik": extra_pack(EK_KOK, [("smp-ek-klinik-a", "KLİNİK ÖRNEK A", EK_KOK),
                                          ("smp-ek-klinik-alt", "ALT PAKET KÖKÜ", EK_KOK)]),
    "ek_ornek_alt": extra_pack("smp-ek-klinik-alt", [("smp-ek-alt-a", "ALT PAKET ÖRNEĞİ", "smp-ek-klinik-alt")]),
    # published on the data host only
    "ek_ornek_uzak": extra_pack(EK_UZAK, [("smp-ek-uzak-a", "İNDİRİLEN ÖRNEK A", EK_UZAK)]),
}
# The nested pack's root is part of its parent's content, not of the parent's subtree content
# proper, so its note stays with the nested pack.
extras["ek_ornek_klinik"][1][:] = [c for c in extras["ek_ornek_klinik"][1] if c["menuNodeId"] != "smp-ek-klinik-alt"]
# The bundled extra also carries a document fetched on first opening (the same sample file as the
# full pack's, under an id of its own), so that the pack shows its documents line.
extra_files = {"ek_ornek_klinik": [dict(remote_files[0], id="smp-ek-klinik-belge", name="ornek_ek_belge.pdf")]}
extras["ek_ornek_klinik"][1].append(
    {"id": "smp-ek-klinik-belge-not", "menuNodeId": "smp-ek-klinik-a", "type": "document",
     "title": "Ek paket belgesi (ilk açılışta indirilir)", "sortOrder": 1, "createdAt": CREATED,
     "noteText": None, "linkUrl": None, "fileId": "smp-ek-klinik-belge", "filePath": None,
     "fileName": "ornek_ek_belge.pdf", "source": "DAVO örnek veri", "sourceDate": "2026-12-01",
     "reviewStatus": "taslak"})


def dump(path, header, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for line in [header] + lines:
            out.write(json.dumps(line, ensure_ascii=False, separators=(",", ":")) + "\n")


def write(path):
    header = {"format": "davo-data-pack", "version": VERSION, "createdAt": CREATED,
              "counts": {"menus": len(menus), "contents": len(contents), "codes": len(codes),
                         "files": len(files) + len(remote_files)}}
    lines = [{"k": "m", "v": m} for m in menus]
    lines += [{"k": "c", "v": c} for c in contents]
    lines += [{"k": "x", "v": x} for x in codes]
    lines += [{"k": "f", "v": f} for f in files]
    lines += [{"k": "fr", "v": f} for f in remote_files]
    lines += [{"k": "v", "v": v} for v in versions]
    dump(path, header, lines)
    here = os.path.dirname(path)
    for name, (ms, cs) in extras.items():
        root = {"ek_ornek_klinik": EK_KOK, "ek_ornek_alt": "smp-ek-klinik-alt", "ek_ornek_uzak": EK_UZAK}[name]
        fs = extra_files.get(name, [])
        counts = {"menus": len(ms), "contents": len(cs), "drugs": 0, "codes": 0}
        if fs:
            counts["files"] = len(fs)
        h = {"format": "davo-data-pack", "version": VERSION, "createdAt": CREATED,
             "extra": {"id": name, "root": root}, "counts": counts}
        dump(os.path.join(here, f"sample_{name}.ndjson"), h,
             [{"k": "m", "v": m} for m in ms] + [{"k": "c", "v": c} for c in cs] +
             [{"k": "fr", "v": f} for f in fs])


if __name__ == "__main__":
    write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample_pack.ndjson"))
