#!/usr/bin/env python3
"""Writes the demo products and their categories (db/demo/b_materiel*.tsv).

Each product gets a small picture drawn from simple shapes in its variant's
colour, encoded as JPEG by ImageMagick's `convert` (no image is downloaded).
Run from anywhere; the output is deterministic, so re-running it changes
nothing unless this script changed.
"""

import base64
import pathlib
import subprocess

DEMO = pathlib.Path(__file__).resolve().parent.parent / "demo"
SIZE = 96

CATEGORIES = [
    # id, name, parent id, parent name
    ("01", "纺织服装", "", ""),
    ("01_01", "针织服装", "01", "纺织服装"),
    ("01_02", "家纺用品", "01", "纺织服装"),
    ("02", "五金工具", "", ""),
    ("02_01", "手动工具", "02", "五金工具"),
    ("02_02", "紧固件", "02", "五金工具"),
    ("03", "家居用品", "", ""),
    ("03_01", "陶瓷餐具", "03", "家居用品"),
    ("03_02", "玻璃器皿", "03", "家居用品"),
    ("04", "电子电器", "", ""),
    ("04_01", "LED灯具", "04", "电子电器"),
    ("04_02", "小家电", "04", "电子电器"),
]

# Per leaf category: the main supplier, unit, packing unit, price range,
# picture shape and the products' short names with their help codes.
LEAVES = {
    "01_01": ("GYS00001", "绍兴华纺针织有限公司", "件", "箱", 3.5, "shirt", "TS", [
        ("纯棉T恤", "cmTx", "Cotton T-shirt"), ("运动卫衣", "ydwy", "Sports hoodie"),
        ("针织开衫", "zzks", "Knitted cardigan"), ("儿童睡衣", "etsy", "Kids' pyjamas"),
        ("羊毛衫", "yms", "Wool sweater")]),
    "01_02": ("GYS00002", "南通金叶家纺厂", "条", "箱", 1.2, "towel", "HT", [
        ("纯棉毛巾", "cmmj", "Cotton towel"), ("浴巾", "yj", "Bath towel"),
        ("床单", "cd", "Bed sheet"), ("枕套", "zt", "Pillowcase"), ("抱枕", "bz", "Cushion")]),
    "02_01": ("GYS00003", "永康宏达工具制造厂", "把", "箱", 1.8, "wrench", "HW", [
        ("活动扳手", "hdbs", "Adjustable wrench"), ("尖嘴钳", "jzq", "Long-nose pliers"),
        ("螺丝刀套装", "lsdtz", "Screwdriver set"), ("木工锤", "mgc", "Claw hammer"),
        ("卷尺", "jc", "Tape measure")]),
    "02_02": ("GYS00004", "宁波精工紧固件有限公司", "千只", "箱", 6.0, "bolt", "FS", [
        ("不锈钢螺栓", "bxgls", "Stainless bolt"), ("不锈钢螺母", "bxglm", "Stainless nut"),
        ("自攻螺钉", "zgld", "Self-tapping screw"), ("膨胀螺丝", "pzls", "Expansion bolt"),
        ("平头铆钉", "ptmd", "Flat-head rivet")]),
    "03_01": ("GYS00005", "景德镇瓷源陶瓷厂", "只", "箱", 0.9, "plate", "CE", [
        ("骨瓷餐盘", "gccp", "Bone china plate"), ("陶瓷马克杯", "tcmkb", "Ceramic mug"),
        ("陶瓷汤碗", "tctw", "Ceramic soup bowl"), ("青花茶具", "qhcj", "Blue-and-white tea set"),
        ("陶瓷花瓶", "tchp", "Ceramic vase")]),
    "03_02": ("GYS00006", "山东博山玻璃制品公司", "只", "箱", 0.6, "glass", "GL", [
        ("玻璃水杯", "blsb", "Glass tumbler"), ("玻璃果盘", "blgp", "Glass fruit bowl"),
        ("玻璃储物罐", "blcwg", "Glass storage jar"), ("高脚酒杯", "gjjb", "Wine glass"),
        ("玻璃花瓶", "blhp", "Glass vase")]),
    "04_01": ("GYS00007", "中山光明照明电器厂", "只", "箱", 1.5, "bulb", "LD", [
        ("LED球泡灯", "LEDqpd", "LED bulb"), ("LED台灯", "LEDtd", "LED desk lamp"),
        ("LED吸顶灯", "LEDxdd", "LED ceiling light"), ("LED手电筒", "LEDsdt", "LED torch"),
        ("太阳能草坪灯", "tyncpd", "Solar lawn light")]),
    "04_02": ("GYS00008", "慈溪美家电器有限公司", "台", "箱", 8.0, "kettle", "EA", [
        ("电热水壶", "drsh", "Electric kettle"), ("电吹风", "dcf", "Hair dryer"),
        ("榨汁机", "zzj", "Juicer"), ("电饭煲", "dfb", "Rice cooker"), ("电风扇", "dfs", "Electric fan")]),
}

VARIANTS = [
    ("红色", "Red", "#c8323c"), ("蓝色", "Blue", "#2f5fb3"), ("白色", "White", "#e8e8e0"),
    ("黑色", "Black", "#303030"), ("灰色", "Grey", "#8a8f96"), ("绿色", "Green", "#3c9a4e"),
    ("黄色", "Yellow", "#e0b62c"), ("粉色", "Pink", "#e48bb0"),
]

SHAPES = {
    "shirt": ["polygon 22,20 38,14 58,14 74,20 88,38 74,46 70,40 70,84 26,84 26,40 22,46 8,38"],
    "towel": ["rectangle 18,14 78,84", "fill '#ffffff'", "rectangle 18,66 78,70", "rectangle 18,74 78,76"],
    "wrench": ["polygon 30,74 62,34 70,42 38,82", "circle 70,30 70,14", "fill '#ffffff'",
               "polygon 66,22 76,20 80,30 72,34"],
    "bolt": ["polygon 34,14 62,14 72,28 62,42 34,42 24,28", "rectangle 40,42 56,86",
             "fill '#ffffff'", "line 40,52 56,56", "line 40,62 56,66", "line 40,72 56,76"],
    "plate": ["ellipse 48,50 40,30 0,360", "fill '#ffffff'", "ellipse 48,50 26,18 0,360"],
    "glass": ["polygon 26,16 70,16 62,84 34,84", "fill '#ffffff'", "polygon 30,22 66,22 64,40 32,40"],
    "bulb": ["circle 48,38 48,12", "rectangle 38,58 58,78", "fill '#9a9a9a'", "rectangle 40,78 56,86"],
    "kettle": ["roundrectangle 22,30 70,84 10,10", "polygon 70,44 90,28 90,36 74,58",
               "fill '#404040'", "rectangle 30,18 62,26"],
}


def picture(shape, colour, scale):
    # MVG reads "#" as a comment: colours are quoted.
    draw = [f"fill '{colour}'", "stroke '#202020'", "stroke-width 2"] + SHAPES[shape]
    args = ["convert", "-size", f"{SIZE}x{SIZE}", "xc:#f6f4ee"]
    # One -draw: the fill colour holds only within it.
    args += ["-draw", " ".join(draw)]
    # The product's number tells the pictures of one name apart a little.
    args += ["-resize", f"{scale}%", "-gravity", "center", "-extent", f"{SIZE}x{SIZE}",
             "-strip", "-quality", "80", "-sampling-factor", "2x2", "jpg:-"]
    return subprocess.run(args, check=True, capture_output=True).stdout


def category_rows():
    header = "b_id\tmc_a\tbm_b\tmc_b\tjs\tbm_1_b\tbm_2_b\tbm_3_b\tbm_4_b\tbm_5_b\tbm_6_b\tmc_1_b\tmc_2_b\tmc_3_b\tmc_4_b\tmc_5_b\tmc_6_b"
    rows = [header]
    for cid, name, parent, parent_name in CATEGORIES:
        code = cid.split("_")[-1]
        level = cid.count("_") + 1
        full = f"{parent_name}_{name}" if parent else name
        ancestors = [parent.split("_")[-1]] if parent else []
        ancestor_names = [parent_name] if parent else []
        cells = [cid, full, code, name, str(level)]
        cells += (ancestors + [""] * 6)[:6]
        cells += (ancestor_names + [""] * 6)[:6]
        rows.append("\t".join(cells))
    return rows


def product_rows():
    header = ("b_id\tb_name\tb_ggxh\tb_property\tb_unit_s\tb_price\tb_des_c\tb_des_e\tb_mainsupplyid\t"
              "b_cgprice\tb_mainsupplyname\tb_helpcode\tb_cateid\tb_image\tb_unit_o\tb_outsize_length\t"
              "b_outsize_width\tb_outsize_height\tb_singlegw\tb_singlevol\tb_singlenw\tb_qtypercarton\t"
              "b_package\tb_bz")
    rows = [header]
    number = 0
    for cate, (supply, supply_name, unit, packing, base_price, shape, prefix, names) in LEAVES.items():
        for n, (name, helpcode, english) in enumerate(names):
            for v, (colour_c, colour_e, colour) in enumerate(VARIANTS):
                number += 1
                model = f"{prefix}-{n + 1}{v + 1:02d}"
                step = (number * 37) % 23
                price = round(base_price * (1 + step / 20), 2)
                cost = round(price * 6.3 * 0.82, 2)
                per_carton = [12, 24, 36, 48, 50, 60][(number * 7) % 6]
                length, width, height = 40 + step, 30 + step % 9, 25 + (step * 3) % 17
                volume = round(length * width * height / 1_000_000, 4)
                net = round(2 + step * 0.7, 1)
                image = base64.b64encode(picture(shape, colour, 70 + (n * 7) % 31)).decode()
                rows.append("\t".join([
                    f"CP{number:06d}", name, model, "自产" if number % 3 else "外购", unit, f"{price:.2f}",
                    f"{name}，{colour_c}，型号 {model}", f"{english}, {colour_e.lower()}, model {model}",
                    supply, f"{cost:.2f}", supply_name, helpcode, cate, "base64:" + image, packing,
                    str(length), str(width), str(height), f"{net + 1.5:.1f}", f"{volume}", f"{net:.1f}",
                    str(per_carton), f"{per_carton}{unit}/{packing}，五层瓦楞纸箱", ""]))
    return rows


def write(name, rows):
    (DEMO / name).write_text("\n".join(rows) + "\n", encoding="utf-8")


write("b_materiel_bmfl.products.tsv", category_rows())
write("b_materiel.products.tsv", product_rows())
