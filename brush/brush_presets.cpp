/*
 * Holds the built-in brushes as constant record texts, each a run of key=value pairs that between
 * them set a brush's size, slot values, curves, tip picture and texture. The texts sit once in a
 * private array, and two public pointer tables pick from it by index, so a change to a shared text
 * shows in both tables. A third table gives the display names and is tied to the texts by position
 * alone. Three further brushes stand outside the tables and are reached through pointers of their
 * own. Nothing here parses a record or runs at start-up: the pointers refer to string literals,
 * which live as long as the program and must not be freed or written to.
 */
#include "brush/brush_presets.h"

namespace paint {

namespace {

// The texts of table A. Records end at "|"; entries 0 to 4 and 37 to 39 list their keys
// in the order the parameters are registered, the others in text order. Every text sets the
// brush type (b.n22): 1 normal, 4 letter, 10 the first particle type, 204 the flat brush.
constexpr const char* texts[BRUSH_PRESETS_A] = {
    // 0 ジッター 9_465
    "b.n2=33|b.n6=0|b.n4=74|b.n13=175|b.n5=21|b.n14=131|b.n18=52|b.n17=0|b.n16=1|b.n12=1|b.n3=2|"
    "b.n21=1|b.n22=1|b.n23=0|b.n24=33.7014346243602|b.n25=0|b.n31=0|b.n28=0|b.n26=100|b.n27=0|"
    "b.n29=0|b.n30=1|b.n33=0|b.n32=0|b.n34=0|b.n35=0|b.n36=1|b.n37=1|b.n38=0|b.n39=1|b.n40=0|"
    "b.n41=1|b.n42=1|b.n43=0|b.n100=|b.n1=3.74143657105459|b.n8=通常|b.n10=3|b.n11=1|b.n15=1|"
    "b.bitmap_file=円2|b.bitmap_folder=|b.texture_file=|b.texture_folder=",
    // 1 ニセ・ティントブラシ 9_466
    "b.n2=140|b.n6=0|b.n4=96|b.n13=60|b.n5=40|b.n14=180|b.n18=0|b.n17=0|b.n16=3|b.n12=1|b.n3=6|"
    "b.n21=1|b.n22=1|b.n23=0|b.n24=2.51340382590517|b.n25=0|b.n31=0|b.n28=0|b.n26=100|b.n27=0|"
    "b.n29=0|b.n30=0|b.n33=0|b.n32=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=1|b.n40=0|"
    "b.n41=0|b.n42=0|b.n43=0|b.n100=|b.n1=18.2506841027462|b.n8=通常|b.n10=3|b.n11=1|b.n15=2|"
    "b.bitmap_file=円2|b.bitmap_folder=|b.texture_file=|b.texture_folder=",
    // 2 格子 9_478
    "b.n2=220|b.n6=0|b.n4=0|b.n13=0|b.n5=0|b.n14=0|b.n18=0|b.n17=0|b.n16=1|b.n12=0|b.n3=30|"
    "b.n21=1|b.n22=204|b.n23=0|b.n24=0|b.n25=0|b.n31=0|b.n28=0|b.n26=100|b.n27=0|b.n29=40|"
    "b.n30=0|b.n33=0|b.n32=0|b.n34=0|b.n35=20|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n100=|b.n1=12|b.n8=通常|b.n10=2|b.n11=1|b.n15=1|b.bitmap_file=円|"
    "b.bitmap_folder=|b.texture_file=|b.texture_folder=",
    // 3 厚塗り 9_512
    "b.n2=230|b.n6=90|b.n4=190|b.n13=140|b.n5=60|b.n14=200|b.n18=0|b.n17=0|b.n16=4|b.n12=1|"
    "b.n3=5|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n31=0|b.n28=0|b.n26=100|b.n27=0|b.n29=0|"
    "b.n30=0|b.n33=0|b.n32=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n40=0|b.n41=1|"
    "b.n42=0|b.n43=0|b.n100=|b.n1=41.6137390524662|b.n8=通常|b.n10=2|b.n11=1|b.n15=2|"
    "b.bitmap_file=楕円2|b.bitmap_folder=|b.texture_file=basic_paper|b.texture_folder=",
    // 4 ペン入れ 10_916
    "b.n2=256|b.n48=256|b.n6=0|b.n4=0|b.n13=0|b.n5=0|b.n14=0|b.n18=0|b.n17=0|b.n16=8|b.n12=1|"
    "b.n3=4|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n31=0|b.n28=8.69565217391304|b.n26=100|"
    "b.n27=0|b.n29=0|b.n30=0|b.n33=0|b.n32=0|b.n34=1|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|"
    "b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=2|b.n45=5|b.n46=0|"
    "b.n201=0 0 1331 716 2816 2560 4096 4096|b.n202=|b.n203=|b.n100=|b.n1=5.49748201438849|"
    "b.n8=通常|b.n10=1|b.n11=1|b.n15=1|b.bitmap_file=円|b.bitmap_folder=|b.texture_file=|"
    "b.texture_folder=",
    // 5 厚塗り 11_214
    "b.bitmap_file=楕円2|b.bitmap_folder=|b.n1=36.0869565217391|b.n10=2|b.n100=|b.n11=1|"
    "b.n12=1|b.n13=96|b.n14=190|b.n15=2|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|"
    "b.n203=0 0 2048 1024 4096 4096|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=1|b.n26=100|b.n27=0|"
    "b.n28=0|b.n29=20.2898550724638|b.n3=6|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|"
    "b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=150|b.n40=0|b.n41=120|b.n42=0|b.n43=0|b.n44=1|"
    "b.n45=4|b.n46=0|b.n48=256|b.n5=70|b.n6=60|b.n8=通常|b.texture_file=basic_paper|"
    "b.texture_folder=|",
    // 6 境界 11_805
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=71.4397577595158|b.n10=3|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=2|b.n16=2|b.n17=0|b.n18=0|b.n2=57|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=35.2941176470588|b.n29=0|"
    "b.n3=8.42262382193886|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|"
    "b.n37=6.02173913043478|b.n38=133|b.n39=0|b.n4=10|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|"
    "b.n45=4|b.n46=0|b.n48=256|b.n5=1|b.n6=0|b.n8=境界|b.texture_file=basic_paper512|"
    "b.texture_folder=|",
    // 7 水玉 11_990
    "b.bitmap_file=円3|b.bitmap_folder=|b.n1=24|b.n10=0|b.n100=|b.n11=1|b.n12=0|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=0|"
    "b.n24=11.304347826087|b.n25=0|b.n26=35.6521739130435|b.n27=0|b.n28=0|b.n29=0|b.n3=420|"
    "b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|"
    "b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|"
    "b.texture_file=|b.texture_folder=|",
    // 8 鉛筆 12_126
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=3.12|b.n10=3|b.n100=|b.n11=1|b.n12=1|b.n13=0|"
    "b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=190|b.n201=|b.n202=0 0 1536 512 4096 4096|"
    "b.n203=|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=40.5797101449275|"
    "b.n29=10.1449275362319|b.n3=7|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|"
    "b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|"
    "b.n48=256|b.n5=0|b.n6=210|b.n8=通常|b.texture_file=basicpaper|b.texture_folder=|",
    // 9 鉛筆 12_132
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=4.5|b.n10=3|b.n100=|b.n11=1|b.n12=1|b.n13=0|"
    "b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=170|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|"
    "b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=30|b.n29=15|b.n3=7|b.n30=1|b.n31=0|b.n32=0|"
    "b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|"
    "b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=180|b.n8=通常|b.texture_file=test|"
    "b.texture_folder=|",
    // 10 混色 12_146
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=28.9855072463768|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=170|b.n14=120|b.n15=2|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|"
    "b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=31.8840579710145|"
    "b.n3=5|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|"
    "b.n4=210|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=30|b.n6=0|"
    "b.n8=通常|b.texture_file=|b.texture_folder=|",
    // 11 Gペン 12_150
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=7.82608695652174|b.n10=1|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=9|b.n17=0|b.n18=0|b.n2=256|b.n201=0 0 2150 901 4096 4096|"
    "b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|"
    "b.n28=4.34782608695652|b.n29=0|b.n3=3|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=1|b.n35=0|"
    "b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=6|"
    "b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|b.texture_folder=|",
    // 12 パステル調 12_156
    "b.bitmap_file=円3|b.bitmap_folder=|b.n1=31.304347826087|b.n10=3|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=160|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=60|b.n29=20|b.n3=9|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=230|b.n8=通常|"
    "b.texture_file=フェルト|b.texture_folder=|",
    // 13 べたっとした筆 12_157
    "b.bitmap_file=楕円2|b.bitmap_folder=|b.n1=22.6086956521739|b.n10=1|b.n100=|b.n11=1|"
    "b.n12=1|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|"
    "b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=50.7246376811594|b.n29=0|"
    "b.n3=4|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|"
    "b.n4=40|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|"
    "b.n8=beta|b.texture_file=|b.texture_folder=|",
    // 14 塗りむらの出る水彩 12_164
    "b.bitmap_file=円3|b.bitmap_folder=|b.n1=45.2173913043478|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=40|b.n14=0|b.n15=2|b.n16=4|b.n17=0|b.n18=24|b.n2=120|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=10|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=70|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=1|b.n48=256|b.n5=0|b.n6=170|b.n8=通常|"
    "b.texture_file=ワトソン_l|b.texture_folder=|",
    // 15 しぶきブラシ 12_173
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=14.7826086956522|b.n10=3|b.n100=|b.n11=1|b.n12=0|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=1|b.n24=38.695652173913|b.n25=0|b.n26=12.1739130434783|b.n27=0|b.n28=0|"
    "b.n29=0|b.n3=60|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|"
    "b.n39=1|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|"
    "b.n6=0|b.n8=通常|b.texture_file=|b.texture_folder=|",
    // 16 ざらざら 大きさはジッターで 12_174
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=19.1304347826087|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=6.52173913043478|b.n25=0|b.n26=28.9855072463768|b.n27=0|b.n28=0|"
    "b.n29=0|b.n3=12|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|"
    "b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|"
    "b.n6=200|b.n8=通常|b.texture_file=basic_paper512|b.texture_folder=|",
    // 17 ほわほわ 12_176
    "b.bitmap_file=円3|b.bitmap_folder=|b.n1=60.8695652173913|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=1|b.n18=180|b.n2=70|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=14|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 18 ふわふわ 12_187a
    "b.bitmap_file=円3|b.bitmap_folder=|b.n1=80|b.n10=0|b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=1|b.n18=220|b.n2=50|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=0|"
    "b.n24=3.04347826086957|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=18|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 19 ポップな背景用 12_187b
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=33.9130434782609|b.n10=0|b.n100=|b.n11=1|b.n12=0|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=25.2173913043478|b.n25=2|b.n26=20|b.n27=360|b.n28=0|b.n29=0|b.n3=300|"
    "b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|"
    "b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|"
    "b.texture_file=|b.texture_folder=|",
    // 20 スピード感 @BARK1 12_208
    "b.bitmap_file=BARK1|b.bitmap_folder=自然|b.n1=50.4347826086957|b.n10=2|b.n100=|b.n11=1|"
    "b.n12=1|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=200|b.n201=|b.n202=|b.n203=|"
    "b.n21=1|b.n22=1|b.n23=0|b.n24=1.5|b.n25=1|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=10|b.n30=0|"
    "b.n31=90|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|"
    "b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|"
    "b.texture_file=|b.texture_folder=|",
    // 21 ムラのある水彩風 12_212
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=40|b.n10=2|b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|"
    "b.n15=2|b.n16=4|b.n17=0|b.n18=0|b.n2=150|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=0|"
    "b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=8|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=3.47826086956522|b.n38=200|b.n39=0|b.n4=60|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=120|b.n8=境界|"
    "b.texture_file=画用紙（マーブリング）|b.texture_folder=|",
    // 22 色を置いて、伸ばす 12_215a
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=26.0869565217391|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=220|b.n14=40|b.n15=2|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|"
    "b.n203=0 4096 4096 0|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|"
    "b.n29=0|b.n3=3|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|"
    "b.n39=0|b.n4=250|b.n40=0|b.n41=1|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=10|"
    "b.n6=0|b.n8=通常|b.texture_file=|b.texture_folder=|",
    // 23 色を置いて、ぼかす 12_215b
    "b.bitmap_file=円3|b.bitmap_folder=|b.n1=30.4347826086957|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=200|b.n14=60|b.n15=2|b.n16=4|b.n17=0|b.n18=160|b.n2=256|b.n201=|b.n202=|b.n203=|"
    "b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=4|b.n30=0|"
    "b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=230|b.n40=0|"
    "b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=20|b.n6=0|b.n8=通常|"
    "b.texture_file=|b.texture_folder=|",
    // 24 居酒屋 @LEAF1 12_216
    "b.bitmap_file=LEAF1|b.bitmap_folder=自然|b.n1=46.9565217391304|b.n10=0|b.n100=|b.n11=1|"
    "b.n12=0|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|"
    "b.n21=1|b.n22=1|b.n23=0|b.n24=20.8695652173913|b.n25=2|b.n26=40|b.n27=360|b.n28=0|b.n29=0|"
    "b.n3=90|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|"
    "b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|"
    "b.n8=通常|b.texture_file=|b.texture_folder=|",
    // 25 植え込み @LEAF1 12_222
    "b.bitmap_file=LEAF1|b.bitmap_folder=自然|b.n1=38.2608695652174|b.n10=0|b.n100=|b.n11=1|"
    "b.n12=0|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|"
    "b.n21=1|b.n22=1|b.n23=0|b.n24=14.7826086956522|b.n25=2|b.n26=55.072463768116|b.n27=180|"
    "b.n28=0|b.n29=0|b.n3=70|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|"
    "b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|"
    "b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|b.texture_folder=|",
    // 26 塗りむらのできるブラシ 12_225
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=35|b.n10=2|b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|"
    "b.n15=2|b.n16=4|b.n17=0|b.n18=0|b.n2=200|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=0|"
    "b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=30|b.n3=8|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=50|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=190|b.n8=通常|b.texture_file=basic_paper|"
    "b.texture_folder=|",
    // 27 鉛筆1 12_239a
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=2.5|b.n10=3|b.n100=|b.n11=1|b.n12=1|b.n13=0|"
    "b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=200|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|"
    "b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=50|b.n29=20|b.n3=8|b.n30=0|b.n31=0|b.n32=0|"
    "b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|"
    "b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=220|b.n8=通常|"
    "b.texture_file=basicpaper|b.texture_folder=|",
    // 28 鉛筆2 12_239b
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=4.2|b.n10=3|b.n100=|b.n11=1|b.n12=1|b.n13=0|"
    "b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=180|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|"
    "b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=40|b.n29=15|b.n3=8|b.n30=0|b.n31=0|b.n32=0|"
    "b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|"
    "b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=200|b.n8=通常|"
    "b.texture_file=basicpaper|b.texture_folder=|",
    // 29 鉛筆3 12_240
    "b.bitmap_file=円3|b.bitmap_folder=|b.n1=6.08695652173913|b.n10=3|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=160|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=35|b.n29=10|b.n3=8|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=240|b.n8=通常|"
    "b.texture_file=test|b.texture_folder=|",
    // 30 ラフ用 12_241
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=4.05797101449275|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=2|b.n17=0|b.n18=0|b.n2=128|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=10|b.n3=6|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 31 鉛筆風 12_242
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=3.5|b.n10=3|b.n100=|b.n11=1|b.n12=1|b.n13=0|"
    "b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=210|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|"
    "b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=45|b.n29=25|b.n3=6|b.n30=0|b.n31=0|b.n32=0|"
    "b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|"
    "b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=160|b.n8=通常|"
    "b.texture_file=basic_paper|b.texture_folder=|",
    // 32 塗り 12_243
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=30|b.n10=0|b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=2|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=0|"
    "b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=6|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 33 ドットグラデーション用 12_249a
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=6|b.n10=1|b.n100=|b.n11=0|b.n12=0|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=0|"
    "b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=10|b.n29=0|b.n3=40|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=8|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=1|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 34 境界線で重ね塗りで濃く 12_249b
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=36.5217391304348|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=120|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=7|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=5.21739130434783|b.n38=230|b.n39=0|b.n4=0|"
    "b.n40=0|b.n41=0|b.n42=0|b.n43=1|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=境界|"
    "b.texture_file=|b.texture_folder=|",
    // 35 色を混ぜながら塗る 12_255
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=24.3478260869565|b.n10=3|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=130|b.n14=150|b.n15=2|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|"
    "b.n203=0 0 4096 4096|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=30|"
    "b.n29=0|b.n3=4|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|"
    "b.n39=0|b.n4=170|b.n40=0|b.n41=1|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=50|"
    "b.n6=0|b.n8=通常|b.texture_file=|b.texture_folder=|",
    // 36 ぼかし強 12_266
    "b.bitmap_file=円3|b.bitmap_folder=|b.n1=52.1739130434783|b.n10=0|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=1|b.n18=256|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=204|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=12|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 37 鉛筆 12_375
    "b.n2=200|b.n48=256|b.n6=210|b.n4=0|b.n13=0|b.n5=0|b.n14=0|b.n18=0|b.n17=0|b.n16=4|b.n12=1|"
    "b.n3=7|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n31=0|b.n28=45|b.n26=100|b.n27=0|b.n29=20|"
    "b.n30=0|b.n33=0|b.n32=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n201=|b.n202=|b.n203=|b.n100=|"
    "b.n1=3.04347826086957|b.n8=通常|b.n10=3|b.n11=1|b.n15=1|b.bitmap_file=円2|"
    "b.bitmap_folder=|b.texture_file=フェルト|b.texture_folder=",
    // 38 書道用の筆 12_403
    "b.n2=256|b.n48=256|b.n6=0|b.n4=30|b.n13=0|b.n5=0|b.n14=0|b.n18=0|b.n17=0|b.n16=6|b.n12=1|"
    "b.n3=2|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=1|b.n31=45|b.n28=0|b.n26=100|b.n27=0|b.n29=0|"
    "b.n30=0|b.n33=0|b.n32=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n201=0 0 1024 204 3072 2867 4096 4096|b.n202=|"
    "b.n203=|b.n100=|b.n1=32.1739130434783|b.n8=通常|b.n10=1|b.n11=1|b.n15=2|"
    "b.bitmap_file=楕円2|b.bitmap_folder=|b.texture_file=|b.texture_folder=",
    // 39 雲 12_406
    "b.n2=120|b.n48=256|b.n6=0|b.n4=0|b.n13=0|b.n5=0|b.n14=0|b.n18=40|b.n17=0|b.n16=4|b.n12=0|"
    "b.n3=40|b.n21=1|b.n22=1|b.n23=0|b.n24=18.2608695652174|b.n25=2|b.n31=0|b.n28=0|b.n26=30|"
    "b.n27=360|b.n29=0|b.n30=0|b.n33=0|b.n32=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|"
    "b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n201=|b.n202=|b.n203=|b.n100=|"
    "b.n1=90|b.n8=通常|b.n10=0|b.n11=1|b.n15=1|b.bitmap_file=音清水１|b.bitmap_folder=|"
    "b.texture_file=|b.texture_folder=",
    // 40 フキダシ 12_419a
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=20|b.n10=0|b.n100=|b.n11=1|b.n12=0|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=10|b.n23=0|"
    "b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=20|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 41 湖面 @槍 12_419b
    "b.bitmap_file=槍|b.bitmap_folder=|b.n1=28|b.n10=2|b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=180|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=204|b.n23=0|"
    "b.n24=4|b.n25=1|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=25|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 42 境界がざりざりした感じ 12_420
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=27.8260869565217|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=200|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=8|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=8.40579710144928|b.n38=180|b.n39=0|b.n4=0|"
    "b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=256|"
    "b.n8=境界|b.texture_file=basic_paper512|b.texture_folder=|",
    // 43 スクリーン ブラシ画像を雲系や葉の茂み系に 12_432a
    "b.bitmap_file=ＣＨＥＲＲＹ１|b.bitmap_folder=自然|b.n1=64.3478260869565|b.n10=0|"
    "b.n100=|b.n11=1|b.n12=0|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=150|b.n201=|"
    "b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=0|b.n24=12|b.n25=2|b.n26=45|b.n27=360|b.n28=0|b.n29=0|"
    "b.n3=60|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|"
    "b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|"
    "b.n8=スクリーン|b.texture_file=|b.texture_folder=|",
    // 44 ポンデリングブラシ 12_432b
    "b.bitmap_file=kaiten|b.bitmap_folder=|b.n1=40|b.n10=0|b.n100=|b.n11=1|b.n12=0|b.n13=0|"
    "b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|"
    "b.n23=0|b.n24=0|b.n25=1|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=150|b.n30=0|b.n31=30|"
    "b.n32=15|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 45 良い子は真似をしないでね 12_433
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=30|b.n10=0|b.n100=|b.n11=1|b.n12=0|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=1|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=4|b.n23=0|"
    "b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=256|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 46 真珠 12_441
    "b.bitmap_file=円3|b.bitmap_folder=|b.n1=16.5217391304348|b.n10=0|b.n100=|b.n11=1|b.n12=0|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=5|b.n25=0|b.n26=60|b.n27=0|b.n28=0|b.n29=0|b.n3=280|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=スクリーン|"
    "b.texture_file=|b.texture_folder=|",
    // 47 野原 @槍 12_512a
    "b.bitmap_file=槍|b.bitmap_folder=|b.n1=35|b.n10=0|b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=220|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=204|b.n23=0|"
    "b.n24=10|b.n25=0|b.n26=50|b.n27=0|b.n28=0|b.n29=0|b.n3=30|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 48 カケアミ @槍 12_512b
    "b.bitmap_file=槍|b.bitmap_folder=|b.n1=18|b.n10=0|b.n100=|b.n11=1|b.n12=0|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=10|b.n23=0|"
    "b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=20|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 49 大理石 12_513
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=42.6086956521739|b.n10=2|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=90|b.n14=0|b.n15=2|b.n16=4|b.n17=0|b.n18=0|b.n2=180|b.n201=|b.n202=|b.n203=|b.n21=2|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=6|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=120|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=256|b.n8=通常|"
    "b.texture_file=画用紙（マーブリング）|b.texture_folder=|",
    // 50 コピック 12_571
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=20.8695652173913|b.n10=1|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=128|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=60|b.n29=0|b.n3=5|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=180|b.n5=0|b.n6=0|b.n8=乗算|b.texture_file=|"
    "b.texture_folder=|",
    // 51 砂嵐 12_572
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=3|b.n10=0|b.n100=|b.n11=1|b.n12=0|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=1|"
    "b.n24=50|b.n25=0|b.n26=30|b.n27=0|b.n28=0|b.n29=0|b.n3=10|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=1|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 52 草 @槍 12_637
    "b.bitmap_file=槍|b.bitmap_folder=|b.n1=25|b.n10=1|b.n100=|b.n11=1|b.n12=0|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|b.n22=1|b.n23=0|"
    "b.n24=8|b.n25=2|b.n26=45|b.n27=40|b.n28=20|b.n29=0|b.n3=80|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 53 ペケ削り 12_693 @ペケ削り_小
    "b.bitmap_file=ペケ削り_小|b.bitmap_folder=|b.n1=14|b.n10=0|b.n100=|b.n11=1|b.n12=0|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=1|"
    "b.n22=10|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=30|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 54 迷彩 12_725 @@迷彩柄
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=60|b.n10=0|b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n21=2|b.n22=1|b.n23=0|"
    "b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=10|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|b.n6=256|b.n8=通常|b.texture_file=迷彩柄|"
    "b.texture_folder=|",
    // 55 筆圧背景色
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=99.9185331008504|b.n10=1|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=256|b.n15=2|b.n16=3|b.n17=0|b.n18=170|b.n2=24|b.n201=|"
    "b.n202=0 0 1920 1689 4096 4096|b.n203=|b.n204=0 0 2848 1894 4096 4096|"
    "b.n205=0 1792 1728 1843 2176 1740 3328 0 4096 0|b.n21=0|b.n22=1|b.n23=0|b.n24=0|b.n25=0|"
    "b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=15.2351008239369|b.n30=1|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=0|b.n37=4|b.n38=140|b.n39=0|b.n4=18|b.n40=0|b.n41=1|b.n42=1|b.n43=0|"
    "b.n44=10|b.n45=2|b.n46=0|b.n48=256|b.n49=152|b.n5=28|b.n50=0|b.n51=116|b.n6=256|b.n8=境界|"
    "b.texture_file=basicpaper|b.texture_folder=",
    // 56 筆圧背景色ps
    "b.bitmap_file=円2|b.bitmap_folder=|b.n1=26.9565217391304|b.n10=3|b.n100=|b.n11=1|b.n12=1|"
    "b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|"
    "b.n204=0 4096 2048 1024 4096 0|b.n205=0 0 4096 0|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|"
    "b.n26=100|b.n27=0|b.n28=30|b.n29=20|b.n3=5|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|"
    "b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|"
    "b.n46=0|b.n48=160|b.n49=0|b.n5=0|b.n50=0|b.n51=256|b.n6=0|b.n8=通常|b.texture_file=|"
    "b.texture_folder=|",
    // 57 筆圧消しゴムb
    "b.bitmap_file=円|b.bitmap_folder=|b.n1=30|b.n10=2|b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|"
    "b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|b.n203=|b.n204=0 0 4096 0|"
    "b.n205=0 0 2048 1434 4096 4096|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|"
    "b.n28=0|b.n29=0|b.n3=6|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|"
    "b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|"
    "b.n49=0|b.n5=0|b.n50=0|b.n51=256|b.n6=0|b.n8=なし|b.texture_file=|b.texture_folder=|",
    // 58 オイルG
    "b.bitmap_file=cig_real_5|b.bitmap_folder=|b.color=|b.layer=|b.n1=7.6|b.n10=3|b.n100=|"
    "b.n11=1|b.n12=1|b.n13=18|b.n14=256|b.n15=2|b.n16=1|b.n17=0|b.n18=5|b.n2=185|"
    "b.n201=0 0 992 460 2208 921 2656 1228 3072 1638 3424 2201 3584 2662 4096 4096|"
    "b.n202=0 0 864 2457 1344 3686 4096 4096|b.n203=0 0 4096 4096|b.n204=0 0 4096 0|"
    "b.n205=0 0 4096 0|b.n21=0|b.n22=10|b.n23=0|b.n24=0.154|b.n25=0|b.n26=65.44|b.n27=0|b.n28=0|"
    "b.n29=36.2|b.n3=28.9|b.n30=1|b.n31=0|b.n32=0|b.n33=1|b.n34=1|b.n35=0|b.n36=0|b.n37=1|"
    "b.n38=0|b.n39=0|b.n4=15|b.n40=0|b.n41=1|b.n42=1|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|"
    "b.n49=0|b.n5=9|b.n50=0|b.n51=256|b.n52=0|b.n53=0|b.n54=0|b.n55=0|b.n6=148|b.n8=通常|"
    "b.texture_file=|b.texture_folder=|b.tool=",
    // 59 ガッシュD
    "b.bitmap_file=ガッシュ刷毛|b.bitmap_folder=|b.color=|b.layer=|b.n1=44.3478260869565|"
    "b.n10=2|b.n100=|b.n11=1|b.n12=1|b.n13=90|b.n14=200|b.n15=2|b.n16=4|b.n17=0|b.n18=0|b.n2=240|"
    "b.n201=|b.n202=|b.n203=|b.n204=0 0 4096 0|b.n205=0 0 4096 0|b.n21=1|b.n22=10|b.n23=0|"
    "b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=7|b.n30=0|b.n31=0|b.n32=0|b.n33=0|"
    "b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=120|b.n40=0|b.n41=0|b.n42=0|b.n43=0|"
    "b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n49=30|b.n5=90|b.n50=5|b.n51=256|b.n52=64|b.n53=0|"
    "b.n54=0|b.n55=0|b.n6=120|b.n8=通常|b.texture_file=フェルト|b.texture_folder=|b.tool=",
    // 60 鉛筆K
    "b.bitmap_file=鉛筆芯K|b.bitmap_folder=|b.color=|b.layer=|b.n1=4.34782608695652|b.n10=3|"
    "b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=200|"
    "b.n201=0 0 2048 1536 4096 4096|b.n202=0 0 1229 512 4096 4096|b.n203=|b.n204=0 0 4096 0|"
    "b.n205=0 0 4096 0|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n26=100|b.n27=0|b.n28=40|"
    "b.n29=15|b.n3=6|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|"
    "b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n49=0|"
    "b.n5=0|b.n50=0|b.n51=256|b.n52=0|b.n53=0|b.n54=0|b.n55=0|b.n6=220|b.n8=通常|"
    "b.texture_file=basicpaper|b.texture_folder=|b.tool=",
    // 61 消しゴムM
    "b.bitmap_file=円|b.bitmap_folder=|b.color=|b.layer=|b.n1=22.8112899543083|b.n10=3|b.n100=|"
    "b.n11=1|b.n12=1|b.n13=129|b.n14=53|b.n15=2|b.n16=2|b.n17=0|b.n18=64|b.n2=256|b.n201=|"
    "b.n202=0 358 2304 768 3712 2252 4096 3123|b.n203=|b.n204=0 0 4096 0|b.n205=0 0 4096 358|"
    "b.n21=0|b.n22=10|b.n23=0|b.n24=0.991393062820768|b.n25=1|b.n26=100|b.n27=0|"
    "b.n28=71.014492753623202|b.n29=50|b.n3=23.233405081246701|b.n30=1|b.n31=60|"
    "b.n32=31.304347826087|b.n33=0|b.n34=0|b.n35=22.154471544715399|b.n36=0|"
    "b.n37=9.0487804878048799|b.n38=91|b.n39=0|b.n4=118|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|"
    "b.n45=4|b.n46=0|b.n48=256|b.n49=0|b.n5=9|b.n50=7|b.n51=27|b.n52=0|b.n53=0|b.n54=0|b.n55=0|"
    "b.n6=0|b.n8=なし|b.texture_file=|b.texture_folder=|b.tool=",
    // 62 鉛筆寝かせ
    "b.bitmap_file=鉛筆側面|b.bitmap_folder=|b.color=|b.layer=|b.n1=18.8405797101449|b.n10=2|"
    "b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=140|b.n201=|"
    "b.n202=0 0 2560 1024 4096 4096|b.n203=|b.n204=0 0 4096 0|b.n205=0 0 4096 0|b.n21=1|b.n22=1|"
    "b.n23=0|b.n24=0|b.n25=1|b.n26=100|b.n27=0|b.n28=0|b.n29=10|b.n3=9|b.n30=0|b.n31=0|b.n32=0|"
    "b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|"
    "b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n49=0|b.n5=0|b.n50=0|b.n51=256|b.n52=0|b.n53=0|"
    "b.n54=0|b.n55=0|b.n6=250|b.n8=通常|b.texture_file=basicpaper|b.texture_folder=|b.tool=",
    // 63 血痕っぽいもの
    "b.bitmap_file=血しぶき|b.bitmap_folder=|b.color=|b.layer=|b.n1=28|b.n10=1|b.n100=|"
    "b.n11=1|b.n12=0|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|"
    "b.n203=|b.n204=0 0 4096 0|b.n205=0 0 4096 0|b.n21=1|b.n22=1|b.n23=0|b.n24=22|b.n25=2|"
    "b.n26=15|b.n27=360|b.n28=40|b.n29=0|b.n3=120|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|"
    "b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|"
    "b.n45=4|b.n46=0|b.n48=256|b.n49=0|b.n5=0|b.n50=0|b.n51=256|b.n52=0|b.n53=4|b.n54=0|b.n55=60|"
    "b.n6=0|b.n8=通常|b.texture_file=|b.texture_folder=|b.tool=",
    // 64 髪の毛？
    "b.bitmap_file=毛束|b.bitmap_folder=|b.color=|b.layer=|b.n1=24.3478260869565|b.n10=3|"
    "b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|b.n15=1|b.n16=6|b.n17=0|b.n18=0|b.n2=256|"
    "b.n201=0 0 2458 1024 4096 4096|b.n202=|b.n203=|b.n204=0 0 4096 0|b.n205=0 0 4096 0|b.n21=1|"
    "b.n22=1|b.n23=0|b.n24=0|b.n25=1|b.n26=100|b.n27=0|b.n28=10|b.n29=0|b.n3=3|b.n30=0|b.n31=0|"
    "b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|"
    "b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n49=0|b.n5=0|b.n50=0|b.n51=256|b.n52=0|"
    "b.n53=6|b.n54=20|b.n55=24|b.n6=0|b.n8=通常|b.texture_file=|b.texture_folder=|b.tool=",
    // 65 水彩縁片側
    "b.bitmap_file=水彩にじみ|b.bitmap_folder=|b.color=|b.layer=|b.n1=48.6956521739131|"
    "b.n10=2|b.n100=|b.n11=1|b.n12=1|b.n13=0|b.n14=0|b.n15=2|b.n16=4|b.n17=0|b.n18=0|b.n2=110|"
    "b.n201=|b.n202=|b.n203=|b.n204=0 0 4096 0|b.n205=0 0 4096 0|b.n21=1|b.n22=1|b.n23=0|b.n24=0|"
    "b.n25=0|b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=8|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|"
    "b.n35=0|b.n36=1|b.n37=6|b.n38=170|b.n39=0|b.n4=60|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|"
    "b.n45=4|b.n46=1|b.n48=256|b.n49=0|b.n5=0|b.n50=0|b.n51=256|b.n52=0|b.n53=0|b.n54=0|b.n55=0|"
    "b.n6=140|b.n8=境界|b.texture_file=ワトソン_l|b.texture_folder=|b.tool=",
    // 66 たらしこみ乗算
    "b.bitmap_file=円3|b.bitmap_folder=|b.color=|b.layer=|b.n1=56.5217391304348|b.n10=2|b.n100=|"
    "b.n11=1|b.n12=1|b.n13=100|b.n14=0|b.n15=2|b.n16=4|b.n17=0|b.n18=60|b.n2=90|b.n201=|b.n202=|"
    "b.n203=|b.n204=0 0 4096 0|b.n205=0 0 4096 0|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|"
    "b.n26=100|b.n27=0|b.n28=0|b.n29=0|b.n3=10|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|"
    "b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n4=140|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|"
    "b.n46=0|b.n48=256|b.n49=0|b.n5=0|b.n50=3|b.n51=256|b.n52=200|b.n53=0|b.n54=0|b.n55=0|b.n6=0|"
    "b.n8=乗算|b.texture_file=|b.texture_folder=|b.tool=",
};

// Table B's entries 24 and 25: the tip picture's name in full-width letters.
constexpr const char leaf_24[] =
    "b.bitmap_file=ＬＥＡＦ１|b.bitmap_folder=自然|b.n1=46.9565217391304|b.n10=0|b.n100=|"
    "b.n11=1|b.n12=0|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|"
    "b.n203=|b.n21=1|b.n22=1|b.n23=0|b.n24=20.8695652173913|b.n25=2|b.n26=40|b.n27=360|b.n28=0|"
    "b.n29=0|b.n3=90|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|b.n37=4|b.n38=140|"
    "b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|b.n48=256|b.n5=0|"
    "b.n6=0|b.n8=通常|b.texture_file=|b.texture_folder=|";
// Holds the same values as texts[25]; the one difference is the tip name, whose full-width letters
// are other characters than the ASCII LEAF1, so a byte-for-byte comparison of the two names fails.
// Keep the remaining values in step with texts[25] by hand, since nothing links the two. Against
// leaf_24 this brush is smaller (b.n1 38.26 against 46.96), jitters less (b.n24 14.78 against
// 20.87), turns within 180 instead of 360 (b.n27) and sets its dabs closer: b.n3 is 70 against 90,
// which a slider showing a percentage of 256 gives as about 27 against 35.
constexpr const char leaf_25[] =
    "b.bitmap_file=ＬＥＡＦ１|b.bitmap_folder=自然|b.n1=38.2608695652174|b.n10=0|b.n100=|"
    "b.n11=1|b.n12=0|b.n13=0|b.n14=0|b.n15=1|b.n16=4|b.n17=0|b.n18=0|b.n2=256|b.n201=|b.n202=|"
    "b.n203=|b.n21=1|b.n22=1|b.n23=0|b.n24=14.7826086956522|b.n25=2|b.n26=55.072463768116|"
    "b.n27=180|b.n28=0|b.n29=0|b.n3=70|b.n30=0|b.n31=0|b.n32=0|b.n33=0|b.n34=0|b.n35=0|b.n36=1|"
    "b.n37=4|b.n38=140|b.n39=0|b.n4=0|b.n40=0|b.n41=0|b.n42=0|b.n43=0|b.n44=1|b.n45=4|b.n46=0|"
    "b.n48=256|b.n5=0|b.n6=0|b.n8=通常|b.texture_file=|b.texture_folder=|";

} // namespace

// Entry i is texts[i] for the 67 indices 0 to 66, and the table copies pointers, not texts. A new
// preset needs a text, an entry here, a name at the same index and a larger BRUSH_PRESETS_A.
// Surplus entries stop the build, but a forgotten one compiles and leaves a null pointer at the
// end. A missing comma between two texts does the same: the literals join into one and every later
// preset moves down an index. Some texts end in "|" and others do not, so code that splits them
// has to accept both endings.
const char* const brush_presets_a[BRUSH_PRESETS_A] = {
    texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7],
    texts[8], texts[9], texts[10], texts[11], texts[12], texts[13], texts[14], texts[15],
    texts[16], texts[17], texts[18], texts[19], texts[20], texts[21], texts[22], texts[23],
    texts[24], texts[25], texts[26], texts[27], texts[28], texts[29], texts[30], texts[31],
    texts[32], texts[33], texts[34], texts[35], texts[36], texts[37], texts[38], texts[39],
    texts[40], texts[41], texts[42], texts[43], texts[44], texts[45], texts[46], texts[47],
    texts[48], texts[49], texts[50], texts[51], texts[52], texts[53], texts[54], texts[55],
    texts[56], texts[57], texts[58], texts[59], texts[60], texts[61], texts[62], texts[63],
    texts[64], texts[65], texts[66],
};

// Has 58 entries, indices 0 to 57; the presets from 58 on are in table A alone. Apart from 24 and
// 25 each entry is the very pointer table A holds at that index, so an edit to texts[5], for
// example, changes both tables. The two replacements must stay at positions 24 and 25, because an
// index below 58 then means the same brush in either table and picks the right name from
// brush_preset_names. Other tip names are not switched: entry 20 keeps its ASCII letters and entry
// 43 its full-width ones in both tables.
const char* const brush_presets_b[BRUSH_PRESETS_B] = {
    texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7],
    texts[8], texts[9], texts[10], texts[11], texts[12], texts[13], texts[14], texts[15],
    texts[16], texts[17], texts[18], texts[19], texts[20], texts[21], texts[22], texts[23],
    leaf_24, leaf_25, texts[26], texts[27], texts[28], texts[29], texts[30], texts[31],
    texts[32], texts[33], texts[34], texts[35], texts[36], texts[37], texts[38], texts[39],
    texts[40], texts[41], texts[42], texts[43], texts[44], texts[45], texts[46], texts[47],
    texts[48], texts[49], texts[50], texts[51], texts[52], texts[53], texts[54], texts[55],
    texts[56], texts[57],
};

// Name i belongs to texts[i], so the two lists must be reordered together; no check notices a
// shift, and the index comments beside the texts are the quickest way to compare them. Index 12,
// for example, is パステル調 12_156 here and the text with b.n1=31.3 and the フェルト texture there. The
// table has the length of table A, and its first 58 names serve table B as well. The number at the
// end is part of the name and keeps it unique: 厚塗り occurs as 9_512 and 11_214, and 鉛筆 as 12_126,
// 12_132 and 12_375.
const char* const brush_preset_names[BRUSH_PRESETS_A] = {
    "ジッター 9_465",
    "ニセ・ティントブラシ 9_466",
    "格子 9_478",
    "厚塗り 9_512",
    "ペン入れ 10_916",
    "厚塗り 11_214",
    "境界 11_805",
    "水玉 11_990",
    "鉛筆 12_126",
    "鉛筆 12_132",
    "混色 12_146",
    "Gペン 12_150",
    "パステル調 12_156",
    "べたっとした筆 12_157",
    "塗りむらの出る水彩 12_164",
    "しぶきブラシ 12_173",
    "ざらざら 大きさはジッターで 12_174",
    "ほわほわ 12_176",
    "ふわふわ 12_187a",
    "ポップな背景用 12_187b",
    "スピード感 @BARK1 12_208",
    "ムラのある水彩風 12_212",
    "色を置いて、伸ばす 12_215a",
    "色を置いて、ぼかす 12_215b",
    "居酒屋 @LEAF1 12_216",
    "植え込み @LEAF1 12_222",
    "塗りむらのできるブラシ 12_225",
    "鉛筆1 12_239a",
    "鉛筆2 12_239b",
    "鉛筆3 12_240",
    "ラフ用 12_241",
    "鉛筆風 12_242",
    "塗り 12_243",
    "ドットグラデーション用 12_249a",
    "境界線で重ね塗りで濃く 12_249b",
    "色を混ぜながら塗る 12_255",
    "ぼかし強 12_266",
    "鉛筆 12_375",
    "書道用の筆 12_403",
    "雲 12_406",
    "フキダシ 12_419a",
    "湖面 @槍 12_419b",
    "境界がざりざりした感じ 12_420",
    "スクリーン ブラシ画像を雲系や葉の茂み系に 12_432a",
    "ポンデリングブラシ 12_432b",
    "良い子は真似をしないでね 12_433",
    "真珠 12_441",
    "野原 @槍 12_512a",
    "カケアミ @槍 12_512b",
    "大理石 12_513",
    "コピック 12_571",
    "砂嵐 12_572",
    "草 @槍 12_637",
    "ペケ削り 12_693 @ペケ削り_小",
    "迷彩 12_725 @@迷彩柄",
    "筆圧背景色",
    "筆圧背景色ps",
    "筆圧消しゴムb",
    "オイルG",
    "ガッシュD",
    "鉛筆K",
    "消しゴムM",
    "鉛筆寝かせ",
    "血痕っぽいもの",
    "髪の毛？",
    "水彩縁片側",
    "たらしこみ乗算",
};

// Builds a whole pen record at compile time by joining adjacent string literals, so both arguments
// must be string literals themselves; a number or a char pointer does not compile. The first goes
// in after "b.n16=" (BP_CORRECTION, slider 1 to 15), the second after "b.n45="
// (BP_CORRECTION_STRENGTH, slider 0 to 8). The literal that follows each argument begins with "|",
// without which the value would run into the next key. The record sets b.n34=1, and a correction
// style other than 0 is what enables the strength control. Any other value changed here changes
// both pens.
#define QV_PEN_PRESET(correction, strength)                                                               \
    "b.n2=133|b.n48=256|b.n6=0|b.n4=0|b.n13=0|b.n5=2|b.n14=256|b.n18=0|b.n17=0|b.n16=" correction        \
    "|b.n12=1|b.n3=19.2195434088947|b.n21=1|b.n22=1|b.n23=0|b.n24=0|b.n25=0|b.n31=0|b.n28=0|b.n26=100|"  \
    "b.n27=0|b.n29=0|b.n30=1|b.n33=0|b.n32=0|b.n34=1|b.n35=0|b.n36=1|b.n37=4|b.n38=140|b.n39=0|b.n40=0|" \
    "b.n41=0|b.n42=1|b.n43=0|b.n44=10|b.n45=" strength                                                     \
    "|b.n46=0|b.n201=|b.n202=|b.n203=|b.n100=|b.n1=4.06349684895228|b.n8=通常|b.n10=1|b.n11=1|b.n15=1|"  \
    "b.bitmap_file=円2|b.bitmap_folder=|b.texture_file=|b.texture_folder="

const char* const brush_preset_legacy_oil_g =
    "b.bitmap_file=cig_real_5|b.bitmap_folder=|b.color=|b.layer=|b.n1=7.60362584434577|b.n10=3|b.n100=|"
    "b.n11=1|b.n12=1|b.n13=18|b.n14=256|b.n15=2|b.n16=1|b.n17=0|b.n18=5|b.n2=185|"
    "b.n201=0 0 992 460 2208 921 2656 1228 3072 1638 3424 2201 3584 2662 4096 4096|"
    "b.n202=0 0 864 2457 1344 3686 4096 4096|b.n203=0 0 4096 4096|b.n204=0 0 4096 0|"
    "b.n205=0 0 4096 0|b.n21=0|b.n22=10|b.n23=0|b.n24=0.154166666666667|b.n25=0|b.n26=65.4411764705882|"
    "b.n27=0|b.n28=0|b.n29=36.231884057971|b.n3=28.9130434782609|b.n30=1|b.n31=0|b.n32=0|b.n33=1|b.n34=1|"
    "b.n35=0|b.n36=0|b.n37=1|b.n38=0|b.n39=0|b.n4=15|b.n40=0|b.n41=1|b.n42=1|b.n43=0|b.n44=1|b.n45=4|"
    "b.n46=0|b.n48=256|b.n49=0|b.n5=9|b.n50=0|b.n51=256|b.n52=0|b.n53=0|b.n54=0|b.n55=0|b.n6=148|"
    "b.n8=通常|b.texture_file=|b.texture_folder=|b.tool=";

// Yields "b.n16=3" and "b.n45=2", both below the 4 and 4 that a new brush starts with. The
// argument order matters and the compiler cannot check it: swapped, the values would still lie
// inside both slider ranges and simply give another pen.
const char* const brush_preset_pen_weak_correction = QV_PEN_PRESET("3", "2");
// Yields "b.n16=8" and "b.n45=7", both above a new brush's 4 and 4; the rest of the text equals
// the weak pen's, so the two brushes differ in correction and strength and in nothing else. The
// strength is one short of its slider's maximum of 8. Table entry 4 also has a correction of 8,
// but a strength of 5 and its own size, opacity and size curve, so it is a separate brush and does
// not follow changes made here.
const char* const brush_preset_pen = QV_PEN_PRESET("8", "7");

#undef QV_PEN_PRESET

} // namespace paint
