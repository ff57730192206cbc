import { X } from "lucide-preact";
import type { ComponentChildren } from "preact";
import "./Modal.css";

interface ModalProps {
  /** The dialog's own class beside `modal`: "shop" or "guide". */
  variant: string;
  /** The id of the heading that names the dialog. */
  titleId: string;
  eyebrow: string;
  title: string;
  closeLabel: string;
  onClose: () => void;
  children: ComponentChildren;
}

/**
 * A modal dialog over a blurred backdrop: its heading row with a close
 * button, then its content. A click on the backdrop closes it; clicks inside
 * stop at the dialog. The keyboard side is `useDialogKeyboard`.
 */
export function Modal({ variant, titleId, eyebrow, title, closeLabel, onClose, children }: ModalProps) {
  return (
    <div class="modal-backdrop" onClick={onClose}>
      <section
        class={`modal ${variant}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        onClick={(event) => event.stopPropagation()}
      >
        <header class="modal-heading">
          <div>
            <div class="eyebrow">{eyebrow}</div>
            <h2 id={titleId}>{title}</h2>
          </div>
          <button type="button" class="modal-close" aria-label={closeLabel} onClick={onClose}>
            <X size={19} aria-hidden="true" />
          </button>
        </header>
        {children}
      </section>
    </div>
  );
}
