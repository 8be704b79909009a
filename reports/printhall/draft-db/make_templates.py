import json, base64
L, C, R = 0x1|0x80, 0x4|0x80, 0x2|0x80
def obj(x, y, w, h, text, size=10, bold=False, align=L, frame=0, fmt=None, typ="text"):
    o = {"type": typ, "name": "", "rect": [x, y, w, h], "text": text,
         "font": {"family": "", "size": size, "bold": bold, "italic": False},
         "alignment": align, "wordWrap": True, "frame": frame, "frameWidth": 0.2}
    if fmt: o["format"] = fmt
    return o
def band(typ, h, objs, ds=None, **kw):
    b = {"type": typ, "height": h, "objects": objs}
    if ds: b["dataSet"] = ds
    b.update(kw)
    return b
def doc(kind, name, **kw):
    d = {"format": "velmora-report", "version": 1, "kind": kind, "name": name,
         "page": {"paper": "A4", "size": [210, 297], "landscape": False, "margins": [15, 12, 15, 12]}}
    d.update(kw)
    return json.dumps(d, ensure_ascii=False, indent=4).encode()

card_fields = [("客户编号", "b_id"), ("客户名称", "b_name"), ("国家", "b_country"), ("省份", "b_province"),
               ("城市", "b_city"), ("地址", "b_address"), ("电话", "b_phone"), ("传真", "b_fax"),
               ("电子邮件", "B_Email"), ("网址", "b_www"), ("联系人", "b_linkman"), ("开户银行", "b_bank"),
               ("银行帐号", "b_bankaccount"), ("信用额度", "b_creditamount")]
rows = []
for i, (cap, f) in enumerate(card_fields):
    x = 0 if i % 2 == 0 else 90
    y = (i // 2) * 8
    rows.append(obj(x, y, 25, 8, cap, bold=True, frame=15))
    rows.append(obj(x + 25, y, 65, 8, '[Master."%s"]' % f, frame=15, fmt="#,##0.00" if f == "b_creditamount" else None))
card = doc("banded", "客户资料卡", bands=[
    band("pageHeader", 16, [obj(0, 0, 180, 8, '[Company."b_name_c"]', 14, True, C),
                            obj(0, 8, 180, 6, '[Company."b_name_e"]', 9, False, C)]),
    band("masterData", 8 * ((len(card_fields) + 1) // 2) + 22,
         [obj(0, 0, 180, 10, "客户资料卡", 16, True, C)] + [dict(o, rect=[o["rect"][0], o["rect"][1] + 12, o["rect"][2], o["rect"][3]]) for o in rows]
         + [obj(0, 8 * ((len(card_fields) + 1) // 2) + 14, 180, 7, "联系人", 10, True)], "Master"),
    band("detailData", 7, [obj(0, 0, 30, 7, '[Detail."ct_name"]', 9, frame=15), obj(30, 0, 30, 7, '[Detail."ct_rank"]', 9, frame=15),
                           obj(60, 0, 40, 7, '[Detail."ct_phone"]', 9, frame=15), obj(100, 0, 35, 7, '[Detail."ct_mobile"]', 9, frame=15),
                           obj(135, 0, 45, 7, '[Detail."ct_email"]', 9, frame=15)], "Detail"),
    band("pageFooter", 8, [obj(0, 0, 180, 6, "[Company.\"b_address_c\"]  第 [Page#] 页 共 [TotalPages#] 页", 8, False, C)]),
])
grid = doc("grid", "客户资料一览表", grid={
    "dataSet": "Master", "title": '[Company."b_name_c"] 客户资料一览表', "fontSize": 9, "rowHeight": 7,
    "columns": [
        {"caption": "客户编号", "expression": '[Master."b_id"]', "width": 22, "alignment": L, "format": "", "footer": "合计"},
        {"caption": "客户名称", "expression": '[Master."b_name"]', "width": 58, "alignment": L, "format": "", "footer": '[COUNT()] 家'},
        {"caption": "城市", "expression": '[Master."b_city"]', "width": 22, "alignment": L, "format": "", "footer": ""},
        {"caption": "电话", "expression": '[Master."b_phone"]', "width": 33, "alignment": L, "format": "", "footer": ""},
        {"caption": "联系人", "expression": '[Master."b_linkman"]', "width": 20, "alignment": L, "format": "", "footer": ""},
        {"caption": "信用额度", "expression": '[Master."b_creditamount"]', "width": 25, "alignment": R, "format": "#,##0.00", "footer": '[SUM(Master."b_creditamount")]'},
    ]})
lines = ["b_id\tb_ChineseName\tb_ReportTitle\tb_ReportContent\tb_type\tb_ReportOrder"]
lines.append("{5E0C6F21-7D0B-4C3A-9C55-0A1B2C3D4E01}\t客户资料\t客户资料卡\tbase64:%s\t普通\t1" % base64.b64encode(card).decode())
lines.append("{5E0C6F21-7D0B-4C3A-9C55-0A1B2C3D4E02}\t客户资料一览表\t客户资料一览表\tbase64:%s\t表格\t1" % base64.b64encode(grid).decode())
open("db/s_report.customers.tsv", "w").write("\n".join(lines) + "\n")
