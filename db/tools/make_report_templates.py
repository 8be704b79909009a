#!/usr/bin/env python3
"""Writes the delivered report templates (db/data/s_report.*.tsv).

Each template is the document the report designer stores: a banded card or
trade document, or a grid list. Every printout heads with the own company
(data set "Company", row "1" of b_setcompany). Run from anywhere; the output
is deterministic, so re-running it changes nothing unless this script did.
"""

import base64
import json
import pathlib
import uuid

DATA = pathlib.Path(__file__).resolve().parent.parent / "data"

LEFT, RIGHT, CENTER = 0x1 | 0x80, 0x2 | 0x80, 0x4 | 0x80
TOP_LEFT = 0x1 | 0x20
BOX = 15           # a frame on all four sides
WIDTH = 180        # A4 portrait between the margins, in mm
MONEY = "#,##0.00"
QTY = "#,##0.###"
VOL = "#,##0.####"  # volumes keep their four places (0.0504 m³)
DATE = "yyyy-MM-dd"


def text(x, y, w, h, content, size=9, bold=False, align=LEFT, frame=0, fmt=None):
    o = {"type": "text", "name": "", "rect": [x, y, w, h], "text": content,
         "font": {"family": "", "size": size, "bold": bold, "italic": False},
         "alignment": align, "wordWrap": True, "frame": frame, "frameWidth": 0.2}
    if fmt:
        o["format"] = fmt
    return o


def picture(x, y, w, h, expression):
    o = text(x, y, w, h, expression, frame=BOX)
    o["type"] = "picture"
    return o


def chinese_money(x, y, w, h, expression, size=9, bold=False):
    o = text(x, y, w, h, expression, size, bold)
    o["type"] = "chineseMoney"
    return o


def line(x, y, w):
    o = text(x, y, w, 0, "")
    o["type"] = "line"
    return o


def band(kind, height, objects, data_set=None):
    b = {"type": kind, "height": height, "objects": objects}
    if data_set:
        b["dataSet"] = data_set
    return b


def document(kind, name, landscape=False, **content):
    d = {"format": "velmora-report", "version": 1, "kind": kind, "name": name,
         "page": {"paper": "A4", "size": [210, 297], "landscape": landscape, "margins": [15, 12, 15, 12]}}
    d.update(content)
    return json.dumps(d, ensure_ascii=False, separators=(",", ":")).encode()


def field(data_set, name):
    return '[%s."%s"]' % (data_set, name)


def company_header(english=True):
    objects = [text(0, 0, WIDTH, 8, field("Company", "b_name_c"), 15, True, CENTER)]
    y = 8
    if english:
        objects.append(text(0, y, WIDTH, 5, field("Company", "b_name_e"), 9, True, CENTER))
        objects.append(text(0, y + 5, WIDTH, 5, field("Company", "b_address_e"), 8, False, CENTER))
        y += 10
    objects.append(text(0, y, WIDTH, 5, "%s  TEL: %s  FAX: %s" % (field("Company", "b_address_c"),
                                                                 field("Company", "b_phone"),
                                                                 field("Company", "b_fax")), 8, False, CENTER))
    objects.append(line(0, y + 6, WIDTH))
    return band("pageHeader", y + 8, objects)


def page_footer():
    return band("pageFooter", 7, [text(0, 1, WIDTH, 5, "第 [Page#] 页 共 [TotalPages#] 页", 8, False, CENTER)])


def table_heading(y, columns):
    objects, x = [], 0
    for caption, _, width, _, _ in columns:
        objects.append(text(x, y, width, 7, caption, 9, True, CENTER, BOX))
        x += width
    return objects


def table_row(data_set, columns, height=7):
    objects, x = [], 0
    for _, expression, width, align, fmt in columns:
        objects.append(text(x, 0, width, height, expression, 9, False, align, BOX, fmt))
        x += width
    return band("detailData", height, objects, data_set)


def col(caption, data_set, name, width, align=LEFT, fmt=None):
    return (caption, field(data_set, name), width, align, fmt)


# A master-data card: the fields two to a row, then the detail rows.
def card(name, fields, details=(), picture_field=None):
    objects = [text(0, 0, WIDTH, 10, name, 16, True, CENTER)]
    pairs_width = WIDTH - (42 if picture_field else 0)
    half = pairs_width / 2
    for i, (caption, name_, fmt) in enumerate(fields):
        x = 0 if i % 2 == 0 else half
        y = 12 + (i // 2) * 7
        objects.append(text(x, y, 24, 7, caption, 9, True, LEFT, BOX))
        objects.append(text(x + 24, y, half - 24, 7, field("Master", name_), 9, False, LEFT, BOX, fmt))
    height = 12 + ((len(fields) + 1) // 2) * 7
    if picture_field:
        objects.append(picture(pairs_width + 2, 12, 40, 40, field("Master", picture_field)))
        height = max(height, 54)
    bands = [company_header(english=False)]
    detail_bands = []
    for caption, data_set, columns in details:
        # Each detail set under its own heading: the heading rides in the
        # master band for the first, and in the row's first cell otherwise.
        if not detail_bands:
            objects.append(text(0, height + 3, WIDTH, 6, caption, 10, True))
            objects += [dict(o, rect=[o["rect"][0], height + 9, o["rect"][2], o["rect"][3]])
                        for o in table_heading(0, columns)]
            height += 16
            detail_bands.append(table_row(data_set, columns))
        else:
            labelled = [("", "%s" % caption, 30, LEFT, None)] + list(columns)
            detail_bands.append(table_row(data_set, labelled))
    bands.append(band("masterData", height + 2, objects, "Master"))
    bands += detail_bands
    bands.append(page_footer())
    return document("banded", name, bands=bands)


# A list window's rows as a table, headed by the own company.
def grid_list(name, columns, landscape=False):
    return document("grid", name, landscape=landscape, grid={
        "dataSet": "Master", "title": '%s  %s' % (field("Company", "b_name_c"), name), "fontSize": 9,
        "rowHeight": 7, "columns": [
            {"caption": caption, "expression": field("Master", f), "width": width, "alignment": align,
             "format": fmt or "", "footer": footer or ""}
            for caption, f, width, align, fmt, footer in columns]})


def lc(caption, f, width, align=LEFT, fmt=None, footer=None):
    return (caption, f, width, align, fmt, footer)


CONTACTS = lambda data_set: [col("姓名", data_set, "ct_name", 28), col("职务", data_set, "ct_rank", 28),
                             col("电话", data_set, "ct_phone", 38), col("手机", data_set, "ct_mobile", 38),
                             col("电子邮件", data_set, "ct_email", 48)]
BANKS = lambda data_set: [col("开户银行", data_set, "bank_name", 70), col("帐号", data_set, "bank_account", 80)]


def masterdata():
    rows = []
    rows.append(("客户资料", "客户资料卡", card("客户资料卡", [
        ("客户编号", "b_id", None), ("客户名称", "b_name", None), ("国家", "b_country", None),
        ("地区", "b_area", None), ("省份", "b_province", None), ("城市", "b_city", None),
        ("地址", "b_address", None), ("邮编", "b_postcode", None), ("电话", "b_phone", None),
        ("传真", "b_fax", None), ("电子邮件", "B_Email", None), ("网址", "b_www", None),
        ("联系人", "b_linkman", None), ("行业", "b_trade", None), ("信用等级", "b_credit", None),
        ("信用额度", "b_creditamount", MONEY), ("开户银行", "b_bank", None), ("银行帐号", "b_bankaccount", None),
        ("备注", "b_memo", None)],
        details=[("联系人", "Detail", CONTACTS("Detail")), ("银行帐户", "Sheet", BANKS("Sheet"))])))
    rows.append(("供应商", "供应商资料卡", card("供应商资料卡", [
        ("供应商编号", "b_id", None), ("供应商名称", "b_name", None), ("地区", "b_area", None),
        ("省份", "b_province", None), ("城市", "b_city", None), ("地址", "b_addr", None),
        ("邮编", "b_postcode", None), ("电话", "b_phone", None), ("传真", "b_fax", None),
        ("电子邮件", "B_Email", None), ("网址", "b_www", None), ("联系人", "b_linkman", None),
        ("工商登记号", "b_businessno", None), ("税号", "b_taxno", None), ("ISO认证", "b_iso", None),
        ("规模", "b_scale", None), ("开户银行", "B_Bank", None), ("银行帐号", "b_bankaccount", None),
        ("备注", "B_Memo", None)],
        details=[("联系人", "Detail", CONTACTS("Detail")), ("银行帐户", "Sheet", BANKS("Sheet"))])))
    rows.append(("其它公司", "其它公司资料卡", card("其它公司资料卡", [
        ("公司编号", "b_id", None), ("公司名称", "b_name", None), ("地区", "b_area", None),
        ("地址", "b_addr", None), ("邮编", "b_postcode", None), ("电话", "b_phone", None),
        ("传真", "b_fax", None), ("网址", "b_www", None), ("联系人", "b_linkman", None),
        ("工商登记号", "b_businessno", None), ("税号", "b_taxno", None), ("开户银行", "b_bank", None),
        ("银行帐号", "b_bankaccount", None), ("备注", "b_memo", None)],
        details=[("联系人", "Detail", CONTACTS("Detail"))])))
    rows.append(("产品管理", "产品资料卡", card("产品资料卡", [
        ("产品编号", "b_id", None), ("品名", "b_name", None), ("规格型号", "b_ggxh", None),
        ("中文描述", "b_des_c", None), ("英文描述", "b_des_e", None), ("销售单位", "b_unit_s", None),
        ("包装单位", "b_unit_o", None), ("外销价", "b_price", MONEY), ("采购价", "b_cgprice", MONEY),
        ("主供应商", "b_mainsupplyname", None), ("包装", "b_package", None), ("每箱数量", "b_qtypercarton", QTY),
        ("外箱长(cm)", "b_outsize_length", QTY), ("外箱宽(cm)", "b_outsize_width", QTY),
        ("外箱高(cm)", "b_outsize_height", QTY), ("单箱毛重", "b_singlegw", QTY), ("单箱净重", "b_singlenw", QTY),
        ("单箱体积", "b_singlevol", VOL), ("备注", "b_bz", None)], picture_field="b_image")))
    rows.append(("公司设定", "公司资料卡", card("公司资料卡", [
        ("企业代码", "b_companyid", None), ("工商登记号", "b_bussinessno", None),
        ("企业名称（中）", "b_name_c", None), ("企业名称（英）", "b_name_e", None),
        ("详细地址（中）", "b_address_c", None), ("详细地址（英）", "b_address_e", None),
        ("电话", "b_phone", None), ("传真", "b_fax", None), ("许可证号", "b_licence", None),
        ("法人代表", "b_corporation", None), ("所在省市", "b_city", None), ("电子邮件", "b_email", None),
        ("公司主页", "b_www", None), ("开户银行", "b_bank", None), ("银行帐号", "b_bankaccount", None)],
        details=[("银行帐户", "Detail", [col("开户银行", "Detail", "bank_name", 60),
                                       col("帐号", "Detail", "bank_account", 60),
                                       col("帐户说明", "Detail", "bank_cardno", 30),
                                       col("户名", "Detail", "bank_user", 30)])],
        picture_field="b_image")))
    rows.append(("数据字典", "数据字典卡", card("数据字典卡", [
        ("编号", "b_id", None), ("名称", "b_name_c", None), ("说明", "b_desc", None),
        ("备用1", "b_1", None), ("备用2", "b_2", None)])))
    rows.append(("企业通讯录", "通讯录卡片", card("通讯录卡片", [
        ("通讯编号", "b_id", None), ("姓名", "b_name", None), ("所属单位", "b_company", None),
        ("所属行业", "b_trade", None), ("电话", "b_phone", None), ("手机", "b_mobile", None),
        ("传真", "b_fax", None), ("邮政编码", "b_post", None), ("电子邮件", "b_email", None),
        ("网址", "b_www", None), ("单位地址", "b_companyaddr", None), ("住宅地址", "b_homeaddr", None)])))
    rows.append(("员工资料", "员工资料卡", card("员工资料卡", EMPLOYEE_FIELDS, picture_field="b_image")))
    rows.append(("员工合同", "劳动合同书", employment_contract()))
    return rows


EMPLOYEE_FIELDS = [
    ("合同编号", "b_id", None), ("员工工号", "b_gh", None), ("员工姓名", "b_name", None), ("性别", "b_sex", None),
    ("出生年月", "b_birthday", DATE), ("身份证号", "b_idcard", None), ("IC卡号", "b_iccard", None),
    ("入厂日期", "b_indate", DATE), ("所属部门", "b_department", None), ("工序岗位", "b_gw", None),
    ("合同起始", "b_htstartdate", DATE), ("合同终止", "b_htenddate", DATE), ("工资类型", "b_salarytype", None),
    ("工资元/月", "b_salary", MONEY), ("暂住证号", "b_staycard", None), ("暂住期限", "b_staycarddate", DATE),
    ("常住地址", "b_oldaddress", None), ("现在地址", "b_newaddress", None), ("联系电话", "b_phone", None)]


# The employment contract between the own company and the employee.
def employment_contract():
    m = lambda name: field("Master", name)
    c = lambda name: field("Company", name)
    clauses = [
        "甲方（用人单位）：%s　　法定代表人：%s" % (c("b_name_c"), c("b_corporation")),
        "地址：%s　　电话：%s" % (c("b_address_c"), c("b_phone")),
        "乙方（劳动者）：%s　　性别：%s　　身份证号：%s" % (m("b_name"), m("b_sex"), m("b_idcard")),
        "常住地址：%s　　现在地址：%s　　联系电话：%s" % (m("b_oldaddress"), m("b_newaddress"), m("b_phone")),
        "甲乙双方根据《中华人民共和国劳动合同法》，遵循合法、公平、平等自愿、协商一致、诚实信用的原则，订立本合同。",
        "一、合同期限：自 %s 起至 %s 止。" % (m("b_htstartdate"), m("b_htenddate")),
        "二、工作内容：乙方在 %s 从事 %s 工作，工号 %s。" % (m("b_department"), m("b_gw"), m("b_gh")),
        "三、劳动报酬：工资形式为%s，月工资 %s 元，甲方每月以货币形式足额支付。" % (m("b_salarytype"), m("b_salary")),
        "四、工作时间和休息休假：执行国家规定的工时制度，甲方依法安排乙方休息休假。",
        "五、社会保险：甲乙双方按国家和地方规定参加社会保险并缴纳保险费。",
        "六、劳动保护：甲方为乙方提供符合国家规定的劳动安全卫生条件和必要的劳动防护用品。",
        "七、合同的变更、解除和终止按《中华人民共和国劳动合同法》的规定执行。",
        "八、本合同一式两份，甲乙双方各执一份，经双方签字盖章后生效。",
    ]
    objects = [text(0, 0, WIDTH, 10, "劳动合同书", 18, True, CENTER),
               text(120, 11, 60, 6, "合同编号：" + m("b_id"), 9, False, RIGHT)]
    y = 19
    for clause in clauses:
        height = 11 if clause.startswith("甲乙双方") else 7  # the preamble takes two lines
        objects.append(text(0, y, WIDTH, height, clause, 10))
        y += height
    y += 6
    objects += [text(0, y, 90, 7, "甲方（盖章）：" + c("b_name_c"), 10, True),
                text(95, y, 85, 7, "乙方（签字）：" + m("b_name"), 10, True),
                text(0, y + 10, 90, 7, "日期：" + m("b_htstartdate"), 10, fmt=DATE),
                text(95, y + 10, 85, 7, "日期：" + m("b_htstartdate"), 10, fmt=DATE)]
    return document("banded", "劳动合同书", bands=[band("masterData", y + 20, objects, "Master"), page_footer()])


def lists():
    return [
        ("客户资料一览表", "客户资料一览表", grid_list("客户资料一览表", [
            lc("客户编号", "b_id", 20, footer="合计"), lc("客户名称", "b_name", 52, footer="[COUNT()] 家"),
            lc("城市", "b_city", 18), lc("电话", "b_phone", 30), lc("联系人", "b_linkman", 18),
            lc("信用等级", "b_credit", 16, CENTER),
            lc("信用额度", "b_creditamount", 26, RIGHT, MONEY, '[SUM(Master."b_creditamount")]')])),
        ("供应商资料一览表", "供应商资料一览表", grid_list("供应商资料一览表", [
            lc("供应商编号", "b_id", 22, footer="合计"), lc("供应商名称", "b_name", 56, footer="[COUNT()] 家"),
            lc("城市", "b_city", 20), lc("电话", "b_phone", 30), lc("传真", "b_fax", 30),
            lc("联系人", "b_linkman", 22)])),
        ("商品资料一览表", "商品资料一览表", grid_list("商品资料一览表", [
            lc("产品编号", "b_id", 22, footer="合计"), lc("品名", "b_name", 40, footer="[COUNT()] 种"),
            lc("规格型号", "b_ggxh", 36), lc("单位", "b_unit_s", 12, CENTER),
            lc("外销价", "b_price", 20, RIGHT, MONEY), lc("采购价", "b_cgprice", 20, RIGHT, MONEY),
            lc("主供应商", "b_mainsupplyname", 40)], landscape=True)),
        ("其它公司资料一览表", "其它公司资料一览表", grid_list("其它公司资料一览表", [
            lc("公司编号", "b_id", 22, footer="合计"), lc("公司名称", "b_name", 58, footer="[COUNT()] 家"),
            lc("电话", "b_phone", 32), lc("传真", "b_fax", 32), lc("联系人", "b_linkman", 22),
            lc("地区", "b_area", 14)])),
        ("其它资料一览表", "其它资料一览表", grid_list("其它资料一览表", [
            lc("编号", "b_id", 30, footer="合计"), lc("名称", "b_name_c", 60, footer="[COUNT()] 条"),
            lc("说明", "b_desc", 90)])),
        ("权限设置", "用户一览表", grid_list("用户一览表", [
            lc("用户编号", "b_id", 40, footer="合计"), lc("用户名", "b_name", 50, footer="[COUNT()] 人"),
            lc("所属公司", "b_company", 40), lc("备注", "b_memo", 50)])),
        ("公司通讯录一览表", "公司通讯录一览表", grid_list("公司通讯录一览表", [
            lc("编号", "b_id", 18, footer="合计"), lc("姓名", "b_name", 20, footer="[COUNT()] 人"),
            lc("所属单位", "b_company", 56), lc("电话", "b_phone", 32), lc("手机", "b_mobile", 28),
            lc("传真", "b_fax", 32), lc("电子邮件", "b_email", 46), lc("所属行业", "b_trade", 20)], landscape=True)),
        ("员工资料一览表", "员工资料一览表", grid_list("员工资料一览表", [
            lc("合同编号", "b_id", 22, footer="合计"), lc("工号", "b_gh", 14, CENTER),
            lc("姓名", "b_name", 22, footer="[COUNT()] 人"), lc("性别", "b_sex", 10, CENTER),
            lc("所属部门", "b_department", 24), lc("工序岗位", "b_gw", 24),
            lc("入厂日期", "b_indate", 24, CENTER, DATE), lc("合同终止", "b_htenddate", 24, CENTER, DATE),
            lc("联系电话", "b_phone", 30), lc("工资类型", "b_salarytype", 18, CENTER),
            lc("工资元/月", "b_salary", 24, RIGHT, MONEY, '[SUM(Master."b_salary")]')], landscape=True)),
    ]


# A trade document's lines: product, description, quantity, price, amount.
def line_columns(money_field="MoneyStyle"):
    return [col("货号", "Detail", "mx_wlid", 22), col("品名", "Detail", "mx_b_name", 30),
            col("英文描述", "Detail", "mx_b_des_e", 50),
            col("数量", "Detail", "mx_productqty", 20, RIGHT, QTY), col("单位", "Detail", "mx_b_unit_s", 12, CENTER),
            col("单价", "Detail", "mx_price", 20, RIGHT, MONEY), col("金额", "Detail", "mx_amount", 26, RIGHT, MONEY)]


GUTTER = 3  # mm between a value and the label to its right


# Label and value pairs two to a row; a pair marked wide (an address) takes
# a row of its own over the whole width, two lines high, so a long value
# wraps below itself instead of running into the next label.
def header_pairs(pairs, top, label_width=34, width=WIDTH / 2):
    objects = []
    y, column = top, 0
    for pair in pairs:
        caption, expression, fmt = pair[:3]
        wide = len(pair) > 3 and pair[3]
        if wide and column == 1:
            y, column = y + 6, 0
        x = column * width
        value_width = (WIDTH if wide else width) - label_width - (0 if wide or column == 1 else GUTTER)
        if wide:  # both top-aligned, level with the centred lines around
            objects.append(text(x, y + 1, label_width, 5, caption, 9, True, TOP_LEFT))
            objects.append(text(x + label_width, y + 1, value_width, 9, expression, 9, False, TOP_LEFT, 0, fmt))
            y += 10
            continue
        objects.append(text(x, y, label_width, 6, caption, 9, True))
        objects.append(text(x + label_width, y, value_width, 6, expression, 9, False, LEFT, 0, fmt))
        if column == 1:
            y, column = y + 6, 0
        else:
            column = 1
    return objects, y + (6 if column == 1 else 0)


LINE_HEIGHT = 10  # a trade line: room for an English description on two lines


def trade_document(name, title, pairs, summary, columns=None, lines="Detail"):
    columns = columns or line_columns()
    objects = [text(0, 0, WIDTH, 9, title, 14, True, CENTER)]
    more, y = header_pairs(pairs, 11)
    objects += more
    objects += [dict(o, rect=[o["rect"][0], y + 2, o["rect"][2], o["rect"][3]]) for o in table_heading(0, columns)]
    bands = [company_header(), band("masterData", y + 10, objects, "Master"), table_row(lines, columns, LINE_HEIGHT),
             band("summary", summary[0], summary[1]), page_footer()]
    return document("banded", name, bands=bands)


# The total row under line_columns: quantity and amount in their columns,
# the currency centred over unit and price.
def totals(top, amount, qty):
    return [text(0, top, 102, 7, "合计 TOTAL", 9, True, RIGHT, BOX),
            text(102, top, 20, 7, qty, 9, True, RIGHT, BOX, QTY),
            text(122, top, 32, 7, "[Master.\"MoneyStyle\"]", 9, True, CENTER, BOX),
            text(154, top, 26, 7, amount, 9, True, RIGHT, BOX, MONEY),
            text(0, top + 9, WIDTH, 6, '[MONEYTOUSD(Master."TotalAmount")]', 9, True)]


def trade():
    quote = trade_document("外销报价单", "报价单 QUOTATION", [
        ("客户 To:", field("Master", "CustomerName"), None), ("报价单号 No.:", field("Master", "B_ID"), None),
        ("地址 Addr.:", field("Master", "cust_address"), None, True),
        ("电话 Tel:", field("Master", "cust_phone"), None), ("日期 Date:", field("Master", "QuoteDate"), DATE),
        ("付款方式 Payment:", field("Master", "Payment"), None),
        ("有效期至 Valid:", field("Master", "AvailableDay"), DATE),
        ("价格条款 Terms:", "[Master.\"PriceTerm\"] [Master.\"ShippingPort\"]", None),
        ("装运港 From:", field("Master", "ShippingPort"), None), ("目的港 To:", field("Master", "AimPort"), None),
    ], (40, totals(0, field("Master", "TotalAmount"), field("Master", "TotalQty")) + [
        text(0, 18, WIDTH, 6, "备注 Remarks: " + field("Master", "bz1"), 9),
        text(100, 28, 80, 6, "%s" % field("Company", "b_name_e"), 9, True, RIGHT),
        text(100, 34, 80, 6, "经办人 Operator: " + field("Master", "Operator"), 9, False, RIGHT)]))
    contract_terms = [
        text(0, 17, WIDTH, 6, "1. 价格条款 TERMS OF PRICE: [Master.\"PriceTerm\"] [Master.\"ShippingPort\"]", 9),
        text(0, 23, WIDTH, 6, "2. 付款方式 PAYMENT: [Master.\"Payment\"]", 9),
        text(0, 29, 120, 6, "3. 装运 SHIPMENT: FROM [Master.\"ShippingPort\"] TO [Master.\"AimPort\"]", 9),
        text(120, 29, 60, 6, "交货期 BEFORE: [Master.\"ConsignmentDate\"]", 9, fmt=DATE),
        text(0, 35, WIDTH, 6, "4. 保险 INSURANCE: 按价格条款办理 TO BE COVERED AS PER THE TERMS OF PRICE.", 9),
        text(0, 41, WIDTH, 11, "5. 品质与数量异议 CLAIMS: 货到目的港30天内提出，逾期不予受理。 ANY CLAIM SHALL BE "
             "LODGED WITHIN 30 DAYS AFTER ARRIVAL OF THE GOODS AT DESTINATION.", 9),
        text(0, 52, WIDTH, 11, "6. 不可抗力 FORCE MAJEURE: 因不可抗力不能履约的一方不负责任，但应及时通知对方。 "
             "THE SELLERS SHALL NOT BE HELD RESPONSIBLE FOR DELAY OR NON-DELIVERY OWING TO FORCE MAJEURE.", 9),
        text(0, 63, WIDTH, 6, "7. 备注 REMARKS: [Master.\"bz1\"]", 9),
        text(0, 73, 90, 6, "卖方 THE SELLERS:", 9, True), text(90, 73, 90, 6, "买方 THE BUYERS:", 9, True),
        text(0, 79, 90, 6, field("Company", "b_name_e"), 9), text(90, 79, 90, 6, field("Master", "CustomerName"), 9),
        line(0, 92, 70), line(90, 92, 70)]
    contract = trade_document("外销合同", "销售合同 SALES CONTRACT", [
        ("买方 Buyers:", field("Master", "CustomerName"), None), ("合同号 No.:", field("Master", "B_ID"), None),
        ("地址 Addr.:", field("Master", "CustAddr"), None, True),
        ("电话 Tel:", field("Master", "CustPhone"), None), ("日期 Date:", field("Master", "SignatureDate"), DATE),
        ("传真 Fax:", field("Master", "CustFax"), None),
        ("客户订单 Order:", field("Master", "OrderNO"), None), ("币种 Currency:", field("Master", "MoneyStyle"), None),
    ], (96, totals(0, field("Master", "TotalAmount"), field("Master", "TotalQty")) + contract_terms))
    return {
        "quotations": [("外销报价", "外销报价单", quote)],
        "salescontracts": [("外销合同", "外销合同", contract)],
        "purchase": [("采购合同", "采购合同", purchase_contract())],
        "shipping": shipping_documents(),
    }


# The shipping document's papers: the commercial invoice and the packing list
# over the product lines, the customs invoice over the customs lines.
def shipping_documents():
    m = lambda name: field("Master", name)
    header = [("买方 Messrs:", m("CustomerName"), None), ("发票号 Invoice No.:", m("B_ID"), None),
              ("收货人 Consignee:", m("Consigneer"), None, True),
              ("合同号 S/C No.:", m("SalesNo"), None), ("日期 Date:", m("InvoiceDate"), DATE),
              ("信用证号 L/C No.:", m("CreditNo"), None), ("价格条款 Terms:", m("PriceTerm"), None),
              ("装运港 From:", m("ShippingPort"), None), ("目的港 To:", m("AimPort"), None),
              ("船名 Vessel:", m("VesselName"), None)]
    # Under the total row, top-aligned: the marks run to several lines.
    marks = lambda top: text(0, top, WIDTH, 14, "唛头 Marks: " + m("Shipmark"), 9, align=TOP_LEFT)

    # A total row under the line columns: the caption right, figures right,
    # the currency centred in its own cell.
    def summary(cells, top=0):
        objects, x = [], 0
        for width, content, fmt in cells:
            align = RIGHT if fmt or x == 0 else CENTER
            objects.append(text(x, top, width, 7, content, 9, True, align, BOX, fmt))
            x += width
        return objects

    invoice_columns = [col("货号", "Detail", "mx_wlid", 22), col("品名", "Detail", "mx_b_name", 28),
                       col("英文描述", "Detail", "mx_b_des_e", 50),
                       col("数量", "Detail", "mx_productqty", 22, RIGHT, QTY),
                       col("单位", "Detail", "mx_b_unit_s", 12, CENTER),
                       col("单价", "Detail", "mx_wxprice", 20, RIGHT, MONEY),
                       col("金额", "Detail", "mx_amount", 26, RIGHT, MONEY)]
    invoice = trade_document("商业发票", "商业发票 COMMERCIAL INVOICE", header, (40, summary([
        (100, "合计 TOTAL", None), (22, m("cy_TotalQty"), QTY), (32, m("MoneyStyle"), None),
        (26, m("cy_TotalAmount"), MONEY)]) + [
        text(0, 9, WIDTH, 6, '[MONEYTOUSD(Master."cy_TotalAmount")]', 9, True), marks(17),
        text(100, 32, 80, 6, field("Company", "b_name_e"), 9, True, RIGHT)]), invoice_columns)
    packing_columns = [col("货号", "Detail", "mx_wlid", 22), col("英文描述", "Detail", "mx_b_des_e", 48),
                       col("件数", "Detail", "mx_cartons", 18, RIGHT, QTY),
                       col("数量", "Detail", "mx_productqty", 22, RIGHT, QTY),
                       col("净重", "Detail", "mx_nw", 22, RIGHT, QTY), col("毛重", "Detail", "mx_gw", 22, RIGHT, QTY),
                       col("体积", "Detail", "mx_vol", 26, RIGHT, VOL)]
    packing = trade_document("装箱单", "装箱单 PACKING LIST", header, (32, summary([
        (70, "合计 TOTAL", None), (18, m("cy_TotalCartons"), QTY), (22, m("cy_TotalQty"), QTY),
        (22, m("cy_TotalNW"), QTY), (22, m("cy_TotalGW"), QTY), (26, m("cy_TotalVol"), VOL)]) + [
        marks(9), text(100, 24, 80, 6, field("Company", "b_name_e"), 9, True, RIGHT)]), packing_columns)
    customs_columns = [col("项号", "Sheet", "b_number", 12, CENTER), col("商品编码", "Sheet", "bg_hscode", 24),
                       col("中文品名", "Sheet", "bg_b_des_c", 46), col("数量", "Sheet", "bg_qty", 22, RIGHT, QTY),
                       col("单位", "Sheet", "bg_b_unit_s", 12, CENTER),
                       col("单价", "Sheet", "bg_price", 20, RIGHT, MONEY),
                       col("金额", "Sheet", "bg_amount", 26, RIGHT, MONEY),
                       col("件数", "Sheet", "bg_cartons", 18, RIGHT, QTY)]
    customs = trade_document("报关发票", "报关发票 INVOICE FOR CUSTOMS", header, (30, summary([
        (82, "合计 TOTAL", None), (22, m("bg_TotalQty"), QTY), (32, m("MoneyStyle"), None),
        (26, m("bg_TotalAmount"), MONEY), (18, m("bg_TotalCartons"), QTY)], top=0) + [
        text(0, 9, WIDTH, 6, '[MONEYTOUSD(Master."bg_TotalAmount")]', 9, True),
        text(100, 18, 80, 6, field("Company", "b_name_e"), 9, True, RIGHT)]), customs_columns, "Sheet")
    return [("单证管理", "商业发票", invoice), ("单证管理", "装箱单", packing), ("单证管理", "报关发票", customs)]


# The purchase contract in Chinese: the supplier sells to the own company;
# the total is written in capital numerals.
def purchase_contract():
    m = lambda name: field("Master", name)
    c = lambda name: field("Company", name)
    columns = [col("货号", "Detail", "mx_wlid", 20), col("品名", "Detail", "mx_b_name", 24),
               col("规格型号", "Detail", "mx_b_ggxh", 22), col("包装", "Detail", "mx_b_package", 28),
               col("数量", "Detail", "mx_productqty", 18, RIGHT, QTY), col("单位", "Detail", "mx_b_unit_s", 10, CENTER),
               col("单价", "Detail", "mx_price", 16, RIGHT, MONEY), col("金额", "Detail", "mx_amount", 22, RIGHT, MONEY),
               col("交货期", "Detail", "mx_ConsignmentDate", 20, CENTER, DATE)]
    objects = [text(0, 0, WIDTH, 9, "采购合同", 16, True, CENTER)]
    more, y = header_pairs([
        ("供方：", m("SupplyName"), None), ("合同编号：", m("B_ID"), None),
        ("需方：", c("b_name_c"), None), ("签订日期：", m("StockDate"), DATE),
        ("供方地址：", m("SupplyAddr"), None, True),
        ("电话：", m("SupplyTel"), None), ("签订地点：", m("StockPlace"), None),
        ("传真：", m("SupplyFax"), None),
    ], 11, label_width=20)
    objects += more
    objects.append(text(0, y + 1, WIDTH, 6, "一、产品名称、数量、金额及交货期：", 9, True))
    objects += [dict(o, rect=[o["rect"][0], y + 8, o["rect"][2], o["rect"][3]]) for o in table_heading(0, columns)]
    terms = [
        "二、质量要求：%s" % m("bz1"),
        "三、交货方式：供方按各行交货期将货物送至需方指定地点，运费由供方承担。",
        "四、付款方式：%s" % m("memo_pay"),
        "五、包装要求：按需方确认的包装方式及唛头，纸箱坚固，适合长途海运。",
        "六、违约责任：供方逾期交货或质量不符，需方有权拒收并要求赔偿损失。",
        "七、解决合同纠纷的方式：双方协商解决；协商不成，向需方所在地人民法院起诉。",
    ]
    summary = [text(0, 0, 94, 7, "合计", 9, True, RIGHT, BOX),
               text(94, 0, 18, 7, m("TotalQty"), 9, True, RIGHT, BOX, QTY),
               text(112, 0, 26, 7, "", 9, False, LEFT, BOX),
               text(138, 0, 22, 7, m("TotalAmount"), 9, True, RIGHT, BOX, MONEY),
               text(160, 0, 20, 7, "", 9, False, LEFT, BOX),
               text(0, 9, 40, 6, "合计人民币（大写）：", 9, True),
               chinese_money(40, 9, 140, 6, m("TotalAmount"), 9, True)]
    top = 17
    for term in terms:
        summary.append(text(0, top, WIDTH, 6, term, 9))
        top += 6
    top += 3
    summary += [text(0, top, 90, 6, "供方：" + m("SupplyName"), 9, True),
                text(95, top, 85, 6, "需方：" + c("b_name_c"), 9, True),
                text(0, top + 6, 90, 6, "代表签字：" + m("SupplySignatory"), 9),
                text(95, top + 6, 85, 6, "代表签字：" + m("NeedSignatory"), 9),
                text(0, top + 12, 90, 6, "开户银行：" + m("sup_bank"), 9),
                text(95, top + 12, 85, 6, "开户银行：" + c("b_bank"), 9),
                text(0, top + 18, 90, 6, "帐号：" + m("sup_bankaccount"), 9),
                text(95, top + 18, 85, 6, "帐号：" + c("b_bankaccount"), 9),
                text(0, top + 24, 90, 6, "税号：" + m("sup_taxno"), 9),
                text(95, top + 24, 85, 6, "电话：" + c("b_phone"), 9)]
    bands = [company_header(english=False), band("masterData", y + 16, objects, "Master"),
             table_row("Detail", columns, LINE_HEIGHT), band("summary", top + 32, summary), page_footer()]
    return document("banded", "采购合同", bands=bands)


# The price search's lines, one table per source it offers (the columns of
# each source's view differ in the date and the document).
def price_lists():
    def prices(title, number_caption, date_caption, date_field):
        return (title, grid_list(title, [
            lc(number_caption, "father", 26), lc(date_caption, date_field, 20, CENTER, DATE),
            lc("客户名称", "CustomerName", 44), lc("货号", "mx_wlid", 20), lc("品名", "mx_b_name", 26),
            lc("规格型号", "mx_b_ggxh", 22), lc("数量", "mx_productqty", 18, RIGHT, QTY),
            lc("单位", "mx_b_unit_s", 10, CENTER), lc("单价", "mx_price", 18, RIGHT, MONEY),
            lc("币种", "MoneyStyle", 12, CENTER), lc("价格条款", "PriceTerm", 16, CENTER),
            lc("业务员", "Operator", 16)], landscape=True))
    return [("价格查询",) + prices("外销报价价格表", "报价单号", "报价日期", "QuoteDate"),
            ("价格查询",) + prices("外销合同价格表", "合同编号", "签约日期", "SignatureDate"),
            ("价格查询", "采购合同价格表", grid_list("采购合同价格表", [
                lc("合同编号", "father", 26), lc("采购日期", "StockDate", 20, CENTER, DATE),
                lc("供应商名称", "SupplyName", 50), lc("货号", "mx_wlid", 20), lc("品名", "mx_b_name", 30),
                lc("规格型号", "mx_b_ggxh", 26), lc("数量", "mx_productqty", 20, RIGHT, QTY),
                lc("单位", "mx_b_unit_s", 10, CENTER), lc("单价", "mx_price", 20, RIGHT, MONEY),
                lc("外销合同号", "mx_wxhtno", 26)], landscape=True))]


# The statistics windows' captions and the sources they count over.
STATISTICS = {"wx_salesconfirm": "外销合同统计", "cg_stock": "采购合同统计", "doc_document": "出运统计",
              "v_tj_wxsp": "外销商品统计", "v_tj_cgsp": "采购商品统计", "v_tj_cysp": "出运商品统计"}


def read_rows(pattern):
    rows = []
    for path in sorted(DATA.glob(pattern)):
        lines = path.read_text(encoding="utf-8").splitlines()
        header = lines[0].split("\t")
        rows += [dict(zip(header, [None if v == "\\N" else v for v in line.split("\t")])) for line in lines[1:] if line]
    return rows


# One table per grouping of a statistic: the grouping's result columns, the
# summed ones with their sum below.
def statistics():
    columns = read_rows("s_groupcollib.*.tsv")
    rows = []
    for grouping in read_rows("s_reporttitle.*.tsv"):
        caption = STATISTICS.get(grouping["group_table"].lower())
        if not caption:
            continue
        own = sorted((c for c in columns if c["col_table"] == grouping["group_table"]
                      and c["col_group"] == grouping["group_name"] and c["col_visible"] != "0"),
                     key=lambda c: int(c["col_position"] or 0))
        total = sum(int(c["col_width"] or 80) for c in own)
        scale = min(0.3, 267 / total) if total else 0.3  # pixels to mm, at most a landscape page
        table = []
        for c in own:
            summed = c["col_showsummary"] == "-1"
            numeric = summed or (c["col_expression"] or "").lower().startswith("count")
            amount = any(w in c["col_field"].lower() for w in ("amount", "receive", "pay"))
            fmt = (MONEY if amount else QTY) if summed else None
            table.append(lc(c["col_caption"], c["col_field"], round(int(c["col_width"] or 80) * scale, 1),
                            RIGHT if numeric else LEFT, fmt,
                            '[SUM(Master."%s")]' % c["col_field"] if summed else None))
        title = grouping["reporttitle"]
        rows.append((caption, title, grid_list(title, table, landscape=total * 0.3 > WIDTH)))
    return rows


def template_id(module, title):
    # Stable ids in registry form, so a rebuilt database keeps them.
    return "{%s}" % str(uuid.uuid5(uuid.NAMESPACE_URL, "velmora-report:%s/%s" % (module, title))).upper()


def write(topic, rows):
    lines = ["b_id\tb_ChineseName\tb_ReportTitle\tb_ReportContent\tb_type\tb_ReportOrder"]
    for order, (module, title, content) in enumerate(rows, 1):
        kind = "表格" if json.loads(content)["kind"] == "grid" else "普通"
        lines.append("\t".join([template_id(module, title), module, title,
                                "base64:" + base64.b64encode(content).decode(), kind, str(order)]))
    (DATA / ("s_report.%s.tsv" % topic)).write_text("\n".join(lines) + "\n", encoding="utf-8")


def main():
    write("masterdata", masterdata())
    write("lists", lists())
    for topic, rows in trade().items():
        write(topic, rows)
    write("pricesearch", price_lists())
    write("statistics", statistics())


if __name__ == "__main__":
    main()
