// The page's own part of the help: how to play by touch and with the page's buttons, added to the help
// text the desktop shares, which speaks of the mouse and the title bar.

const Section = `
<h2><a name="touch"></a>Playing on this page, by touch or pointer</h2>
<ul>
<li><b>The status line</b> above the board shows your progress, for example <b>3 / 25 jumps</b>: the
jumps made, then the jumps the solution takes. While the answer plays it says so, and a tap stops it;
while a hint thinks it says <b>Thinking…</b>. On a large board the hint may go on thinking for some
seconds more; the line then says how long at most, beside a <b>Stop</b> button that gives the answer as far
as it goes.</li>
<li><b>Pick a chip</b>: tap a chip that can jump. The cells where it can land light up. <b>Move</b>: tap
one of them, or <b>drag</b> the chip there with your finger (or the mouse) and let go.</li>
<li><b>Pick another chip</b>: tap it, if it can jump; there is no need to put the first one down. <b>Put
a picked chip down</b>: tap it again (a right click does it too).</li>
<li><b>The buttons under the board</b>: <b>Take back</b> the last jump (a picked chip is put down first),
<b>Redo</b> a jump taken back, <b>Hint</b> for the next jump of a way to win, <b>Restart</b> the puzzle and
<b>New</b> for another puzzle. Each is enabled exactly when its item of the Game menu is.</li>
<li><b>Share a puzzle</b>: the address in the browser's bar makes the very puzzle you play; Game &gt;
<b>Copy link</b> copies it.</li>
<li>The board's cells grow up to the size you chose with Option &gt; Size, as far as the window allows,
and fit again when you turn the phone or resize the window.</li>
</ul>`;

export function AddPageHelp(Doc) {
  const Mouse = Doc.querySelector('a[name="mouse"]')?.parentElement;
  if (!Mouse || Doc.querySelector('a[name="touch"]'))
    return;
  Mouse.insertAdjacentHTML('beforebegin', Section);
  const Contents = Doc.querySelector('a[href="#mouse"]');
  Contents?.insertAdjacentHTML('beforebegin', '<a href="#touch">Playing on this page</a> &middot; ');
}
