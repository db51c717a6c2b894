native_fn
fn ac() { x = y += 1; a..b; ..; ..=c; a?.b; try { 1 }; yield 1; gen { }; static || {}; async || {}; }
