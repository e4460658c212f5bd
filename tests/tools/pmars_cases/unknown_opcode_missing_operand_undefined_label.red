;redcode-94
;assert 1
start  mvo 0, 1
       dat
       jmp nowhere
