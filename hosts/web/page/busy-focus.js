// The keyboard focus while a button's work runs. A button that disables itself while it has
// the focus drops it to the page body, and a reader who works by keys is left nowhere. So the
// focus moves first to what stands for the work (its Cancel, or its progress bar beside it)
// and comes back to the button when the work ends.

function lost() {
  return document.activeElement === null || document.activeElement === document.body;
}

// Call before `button` is disabled: focus on the button, or on nothing, moves to `stand`,
// which must be able to take it (enabled, or given a tabindex). Returns `release()`, to call
// once the work has ended and the button is enabled again: focus that is still on `stand`, or
// on nothing, returns to the button; focus the reader moved elsewhere stays where it is.
export function holdFocus(button, stand) {
  if (document.activeElement === button || lost()) stand.focus();
  return () => {
    if (document.activeElement === stand || lost()) button.focus();
  };
}
