%!PS-Adobe-2.0
%%BoundingBox:  21 28 135 199
%%Creator: VELKOR  11.5 L
%%CreationDate: 17.12.2026 , 08:35:35
%%Pages: (atend)
%%EndComments
%%BeginProlog
/cm {0.1417322835 mul} def /rgb {255 div} def /lc 1 string def
/u  { /y exch cm def /x exch cm def newpath  x y moveto } def
/d  { /y exch cm def /x exch cm def x y lineto } def
/p  { stroke } def
/e { /b exch rgb def /g exch rgb def
 /r exch rgb def /v exch cm def /w exch cm def /y exch cm def
 /x exch cm def gsave r g b setrgbcolor newpath x y moveto
 w y lineto w v lineto x v lineto closepath fill grestore } def
/f { /b exch rgb def /g exch rgb def
 /r exch rgb def r g b setrgbcolor } def
/clp {/v exch cm def /w exch cm def /y exch cm def
 /x exch cm def newpath x y moveto
 w y lineto w v lineto x v lineto closepath clip } def
/text { /c1 exch def /a exch def /y exch cm def /x exch cm def
 /Name exch def gsave x y moveto x y translate a rotate c1 0 gt
 { Name stringwidth 2 div neg exch 2 div neg exch rmoveto }
 {} ifelse Name show grestore } def /font { /h exch def
 /s exch def s findfont h scalefont setfont } def
/font2 { /h2 exch def /h1 exch def /s exch def s findfont
 [h2 0 0 h1 0 0] makefont setfont } def
/c { /a exch def /y exch cm def /x exch cm def /i exch def
 gsave x y moveto x y translate a rotate lc 0 i put lc
 stringwidth 2 div neg exch 2 div neg exch rmoveto lc show
 grestore } def
/sec { /b exch rgb def /g exch rgb def /r exch rgb def
 /a2 exch def /a exch def /r2 exch cm def /r1 exch cm def
 /y exch cm def /x exch cm def gsave r g b setrgbcolor newpath
 x y r1 a a2 arc x y r2 a2 a arcn closepath fill grestore } def
/tri { /y3 exch cm def /x3 exch cm def /y2 exch cm def
 /x2 exch cm def /y1 exch cm def /x1 exch cm def
 gsave newpath x1 y1 moveto
 x2 y2 lineto x3 y3 lineto closepath fill grestore } def
/Reencsmalldict 12 dict def
/ReEncodeSmall
{ Reencsmalldict begin
  /NewCodesAndNames exch def
  /NewFontName exch def
  /BaseFontName exch def
  /BaseFontDict
  BaseFontName findfont def
  /NewFont BaseFontDict
  maxlength dict def
  BaseFontDict
  { exch dup /FID ne
    { dup /Encoding eq
      { exch dup length array copy
        NewFont 3 1 roll put
      }
      { exch NewFont 3 1 roll put
      } ifelse
      }
      {pop pop} ifelse
    } forall
    NewFont
    /FontName NewFontName put
    NewCodesAndNames aload pop
    NewCodesAndNames
    length 2 idiv
    { NewFont /Encoding get
    3 1 roll put  } repeat
    NewFontName NewFont
    definefont pop end } def
 /GermanVec [ 8#177 /Adieresis
 8#200 /Odieresis 8#201 /Udieresis 8#202 /adieresis
 8#203 /odieresis 8#204 /udieresis 8#205 /germandbls
 8#206 /Aring     8#207 /Oslash    8#210 /AE
 8#211 /aring     8#212 /oslash    8#213 /ae
 8#214 /Ntilde    8#215 /ntilde    8#216 /Ccedilla
 8#217 /ccedilla  8#220 /Edieresis 8#221 /Idieresis
 8#222 /edieresis 8#223 /idieresis 8#224 /Aacute
 8#225 /Eacute    8#226 /Iacute    8#227 /Oacute
 8#230 /Uacute    8#231 /aacute    8#232 /eacute
 8#233 /iacute    8#234 /oacute    8#235 /uacute
 8#236 /Agrave    8#237 /Egrave    8#240 /Igrave
 8#241 /Ograve    8#242 /Ugrave    8#243 /agrave
 8#244 /egrave    8#245 /igrave    8#246 /ograve
 8#247 /ugrave      8#250 /Acircumflex 8#251 /Ecircumflex
 8#252 /Icircumflex 8#253 /Ocircumflex 8#254 /Ucircumflex
 8#255 /acircumflex 8#256 /ecircumflex 8#257 /icircumflex
 8#260 /ocircumflex 8#261 /ucircumflex 8#262 /Atilde
 8#263 /atilde 8#264 /Otilde 8#265 /otilde 8#266 /Yacute
 8#267 /yacute 8#270 /ydieresis
 8#271 /exclamdown 8#272 /questiondown ] def
%%EndProlog
%%Page: 1 1
initgraphics
  150 cm   200 cm translate  1.000000  1.000000 scale
erasepage
2 setlinecap 2 setlinejoin
0 0 0 f 5.00 cm setlinewidth 198 198 u 198 996 d p 198 198 u 246 198 d p 230 
298 u 198 298 d p 198 398 u 246 398 d p 230 498 u 198 498 d p 198 598 u 246 598 
d p 230 696 u 198 696 d p 198 796 u 246 796 d p 230 896 u 198 896 d p 198 996 u 
246 996 d p 364 106 u 354 94 d 304 94 d 294 106 d 294 129 d 304 141 d 354 141 d 
364 129 d 364 106 d p 344 106 u 314 129 d p 364 187 u 354 187 d p 364 246 u 354 
234 d 304 234 d 294 246 d 294 269 d 304 281 d 354 281 d 364 269 d 364 246 d p 
344 246 u 314 269 d p 304 304 u 294 315 d 364 315 d p 364 304 u 364 327 d p 364 
385 u 354 385 d p 364 444 u 354 432 d 304 432 d 294 444 d 294 467 d 304 479 d 
354 479 d 364 467 d 364 444 d p 344 444 u 314 467 d p 304 492 u 294 504 d 294 
527 d 304 539 d 324 539 d 364 492 d 364 539 d p 364 585 u 354 585 d p 364 644 u 
354 632 d 304 632 d 294 644 d 294 667 d 304 679 d 354 679 d 364 667 d 364 644 d 
p 344 644 u 314 667 d p 304 692 u 294 704 d 294 727 d 304 739 d 314 739 d 324 
727 d 324 715 d p 324 727 u 334 739 d 354 739 d 364 727 d 364 704 d 354 692 d p 
364 785 u 354 785 d p 364 844 u 354 832 d 304 832 d 294 844 d 294 867 d 304 879 
d 354 879 d 364 867 d 364 844 d p 344 844 u 314 867 d p 364 927 u 294 927 d 344 
892 d 344 939 d p 364 985 u 354 985 d p 364 1044 u 354 1032 d 304 1032 d 294 
1044 d 294 1067 d 304 1079 d 354 1079 d 364 1067 d 364 1044 d p 344 1044 u 314 
1067 d p 198 198 u 0 198 d p 198 150 u 198 198 d p 132 198 u 132 166 d p 66 150 
u 66 198 d p 0 198 u 0 166 d p 230 44 u 220 32 d 170 32 d 160 44 d 160 67 d 170 
79 d 220 79 d 230 67 d 230 44 d p 210 44 u 180 67 d p 98 44 u 88 32 d 38 32 d 
28 44 d 28 67 d 38 79 d 88 79 d 98 67 d 98 44 d p 78 44 u 48 67 d p 198 996 u 0 
996 d p 198 1044 u 198 996 d p 132 996 u 132 1028 d p 66 1044 u 66 996 d p 0 
996 u 0 1028 d p 0 996 u 198 996 d 198 198 d 0 198 d p 230 230 230 f initclip 0 
200 196 994 clp 62 200 u 0 247 d p 0 922 u 193 994 d p initclip 95 95 95 f 200 
200 u 200 598 d 398 598 d 398 200 d 200 200 d p gsave showpage grestore 
%%Trailer 
%%Pages: 1 
%%EOF 
