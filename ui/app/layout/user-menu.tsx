import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Link } from 'react-router-dom';
import { initialsOf } from './initials';

export interface UserMenuProps {
  loginId: string;
  onSignOut: () => void;
  offerNotificationSettings: boolean;
}

export function UserMenu({ loginId, onSignOut, offerNotificationSettings }: UserMenuProps) {
  const [open, setOpen] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);

  const items = () => [
    ...(menuRef.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? []),
  ];

  useEffect(() => {
    if (!open) return undefined;
    items()[0]?.focus();
    const onPointer = (e: PointerEvent) => {
      if (rootRef.current && e.target instanceof Node && !rootRef.current.contains(e.target))
        setOpen(false);
    };
    document.addEventListener('pointerdown', onPointer);
    return () => document.removeEventListener('pointerdown', onPointer);
  }, [open]);

  const closeToTrigger = () => {
    setOpen(false);
    triggerRef.current?.focus();
  };

  const onMenuKey = (e: KeyboardEvent<HTMLDivElement>) => {
    const list = items();
    const index = list.findIndex((el) => el === document.activeElement);
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const step = e.key === 'ArrowDown' ? 1 : -1;
      list[(index + step + list.length) % list.length]?.focus();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      closeToTrigger();
    } else if (e.key === 'Tab') {
      setOpen(false);
    }
  };

  return (
    <div className="usermenu" ref={rootRef}>
      <button
        ref={triggerRef}
        type="button"
        className="usermenu-trigger"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((v) => !v)}
      >
        <span className="avatar" aria-hidden="true">
          {initialsOf(loginId)}
        </span>
        <span className="usermenu-login mono">{loginId}</span>
        <span className="usermenu-caret" aria-hidden="true">
          ▾
        </span>
      </button>
      {open ? (
        <div
          className="usermenu-pop"
          role="menu"
          aria-label="Account"
          ref={menuRef}
          onKeyDown={onMenuKey}
        >
          <div className="usermenu-who mono" role="presentation">
            {loginId}
          </div>
          {offerNotificationSettings ? (
            <Link
              role="menuitem"
              className="usermenu-item"
              to="/settings/notifications"
              onClick={closeToTrigger}
            >
              Notification settings
            </Link>
          ) : null}
          <button
            role="menuitem"
            type="button"
            className="usermenu-item"
            onClick={() => {
              closeToTrigger();
              onSignOut();
            }}
          >
            Sign out
          </button>
        </div>
      ) : null}
    </div>
  );
}
