// The menu bar: buttons whose menus drop down below them and whose submenus open beside their item,
// walked by the arrow keys and closed by Escape, as the desktop's are. What an item does is the caller's.

const Bar = document.getElementById('menubar');
let Handlers = { Opening: () => {}, Run: () => {}, Done: () => {} };

export function CloseMenus(Except = null) {
  for (const Button of Bar.querySelectorAll('button[aria-haspopup]')) {
    if (Except && (Button === Except || Button.parentElement.contains(Except)))
      continue;
    Button.setAttribute('aria-expanded', 'false');
    Button.nextElementSibling.hidden = true;
  }
}

const TopLevel = Button => Button.parentElement.parentElement === Bar;

export function OpenMenu(Button, FocusFirst) {
  if (Button.disabled)
    return;
  CloseMenus(Button);
  const Menu = Button.nextElementSibling;
  Handlers.Opening(Button, TopLevel(Button));
  Button.setAttribute('aria-expanded', 'true');
  Menu.hidden = false;
  if (FocusFirst)
    Menu.querySelector(':scope > button:not(:disabled), :scope > .menu > button:not(:disabled)')?.focus();
}

// The top-level menu whose access key (Alt and the underlined letter) Key is, or null.
export function MenuForKey(Key) {
  return Bar.querySelector(`:scope > .menu > button[data-key="${Key.toLowerCase()}"]`);
}

export function InMenus(Element) {
  return Boolean(Element && Element.closest('#menubar'));
}

// Opening(Button, TopLevel) runs as a menu opens, Run(Id) when an item is chosen, Done() when Escape
// leaves the menus.
export function WireMenus(Given) {
  Handlers = Given;
  for (const Button of Bar.querySelectorAll('button')) {
    if (Button.hasAttribute('aria-haspopup')) {
      Button.addEventListener('click', () => {
        if (Button.getAttribute('aria-expanded') === 'true' && TopLevel(Button))
          CloseMenus();
        else
          OpenMenu(Button, false);
      });
      Button.addEventListener('mouseenter', () => {
        const Open = Bar.querySelector(':scope > .menu > button[aria-expanded="true"]');
        if (Open && !Button.disabled && Open !== Button)
          OpenMenu(Button, false);
      });
      continue;
    }
    Button.addEventListener('click', () => {
      CloseMenus();
      Handlers.Run(Button.id);
    });
  }
  Bar.addEventListener('keydown', WalkMenus);
  document.addEventListener('pointerdown', Event => {
    if (!InMenus(Event.target))
      CloseMenus();
  });
}

// Arrow keys walk the menus, Escape closes them.
function WalkMenus(Event) {
  const Items = Menu => [...Menu.querySelectorAll(':scope > button, :scope > .menu > button')].filter(B => !B.disabled);
  const Current = document.activeElement;
  const Menu = Current.closest('[role="menu"]') || Bar;
  const Across = Menu === Bar;
  const List = Across ? [...Bar.querySelectorAll(':scope > .menu > button')] : Items(Menu);
  const Index = List.indexOf(Current);
  const Move = Step => {
    List[(Index + Step + List.length) % List.length]?.focus();
  };
  switch (Event.key) {
  case 'Escape':
    CloseMenus();
    Handlers.Done();
    break;
  case 'ArrowDown':
    if (Across)
      OpenMenu(Current, true);
    else
      Move(1);
    break;
  case 'ArrowUp':
    if (!Across)
      Move(-1);
    break;
  case 'ArrowRight':
    if (Across)
      Move(1);
    else if (Current.hasAttribute('aria-haspopup'))
      OpenMenu(Current, true);
    break;
  case 'ArrowLeft':
    if (Across)
      Move(-1);
    else if (Menu.parentElement.classList.contains('sub')) {
      Menu.hidden = true;
      Menu.previousElementSibling.setAttribute('aria-expanded', 'false');
      Menu.previousElementSibling.focus();
    }
    break;
  default:
    return;
  }
  Event.preventDefault();
}
