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
import hashlib
import json
import os

CREATED = "2026-12-01T00:00:00.000"
VERSION = "0000.00.00-ornek"
SAMPLE = "Bu içerik örnek veridir (örnek veri); programı tanıtmak için yazılmıştır, resmî bir kaynak değildir."

menus = []
contents = []
codes = []
files = []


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
DAVALAR = menu("smp-eczaci-davalari", "ECZACI DAVALARI", order=4)
KUTUPHANE = menu("smp-kutuphane", "KÜTÜPHANE VE KAYNAKLAR", order=5)
SSS = menu("smp-sss", "SSS", order=6)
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
entries = []
for code, title in pairs:
    entries += [f"smp-kod-{code.lower()}", f"{code} - {title}"]
codes.append({"m": KODLAR, "e": entries})
item("smp-kod-kaynak", KODLAR, "note", "Bu listenin kaynağı", 0,
     note="Bu listedeki kodlar Dünya Sağlık Örgütü'nün ATC sınıflandırmasının ana grupları ve "
          "ICD-10'un bölüm aralıklarıdır; adlar Türkçe karşılıklarıdır.\n" + SAMPLE +
          "\nAyrıntılı listeler veri paketleriyle gelir.")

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
     link="https://www.titck.gov.tr/", source="titck.gov.tr")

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
      "Eczacı davaları: eczacılık hukukuyla ilgili yargı kararlarının özetleri. Bu örnek pakette "
      "hiçbir dava kaydı yoktur; uydurma bir karar gerçekmiş gibi gösterilmez.")

# --- Library and sources ----------------------------------------------------------------------------
about("smp-kutuphane-hakkinda", KUTUPHANE, "Kütüphane ve kaynaklar: belgeler, bağlantılar ve kaynak künyeleri.")
item("smp-kaynak-kunye", KUTUPHANE, "note", "Örnek kaynak künyesi", 1,
     note="§§LAB§§\n"
          "Başlık|DAVO örnek kaynak künyesi\n"
          "Tür|Kılavuz (örnek)\n"
          "Yayımlayan|DAVO örnek veri\n"
          "Özet|" + SAMPLE + "\n"
          "Bu künye etiketli alan biçimini gösterir.\n"
          "Bilgiler|- Dil: Türkçe\n"
          "- Sayfa: 1\n"
          "- Durum: Örnek\n"
          "Kaynak|DAVO örnek veri")
item("smp-mevzuat-link", KUTUPHANE, "link", "Mevzuat Bilgi Sistemi", 2, link="https://www.mevzuat.gov.tr/",
     source="mevzuat.gov.tr")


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
def regulation():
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
        ("Güncelleme", "Veri paketleri yeni sürümleri çıktığında güncellenir."),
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
        "Ek hüküm",
        "Ek Madde 1 – (1) Örnek içerik kullanıcı tarafından silinmedikçe yerinde kalır.",
        "",
        "Yürürlük",
        f"MADDE {len(topics) + 1} – (1) Bu Yönetmelik yalnızca örnek olarak yayımlanmıştır.",
        "",
        "Yürütme",
        f"MADDE {len(topics) + 2} – (1) Bu Yönetmelik hükümlerini örnek veri paketi yürütür.",
    ]
    return "\n".join(lines)


about("smp-mevzuat-hakkinda", MEVZUAT, "Mevzuat: kanun, yönetmelik ve yönerge metinleri.")
item("smp-yonetmelik", MEVZUAT, "note", "Örnek Bilgi Bankası Kullanım Yönetmeliği", 1, note=regulation())


def write(path):
    header = {"format": "davo-data-pack", "version": VERSION, "createdAt": CREATED,
              "counts": {"menus": len(menus), "contents": len(contents), "drugs": 0,
                         "codes": len(codes), "files": len(files)}}
    lines = [header]
    lines += [{"k": "m", "v": m} for m in menus]
    lines += [{"k": "c", "v": c} for c in contents]
    lines += [{"k": "x", "v": x} for x in codes]
    lines += [{"k": "f", "v": f} for f in files]
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for line in lines:
            out.write(json.dumps(line, ensure_ascii=False, separators=(",", ":")) + "\n")


if __name__ == "__main__":
    write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample_pack.ndjson"))
