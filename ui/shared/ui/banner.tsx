import type { CSSProperties, ElementType, ReactNode } from 'react';

export type BannerTone = 'ok' | 'warn' | 'over' | 'info';

const ICONS: Readonly<Record<BannerTone, string>> = { ok: '✓', warn: '!', over: '!', info: 'i' };

export interface BannerProps {
  tone: BannerTone;
  title?: ReactNode;
  icon?: ReactNode;
  children?: ReactNode;
  actions?: ReactNode;
  block?: boolean;
  as?: ElementType;
  id?: string;
  tabIndex?: number;
  style?: CSSProperties;
  className?: string;
  ariaLabel?: string;
}

/** A tone-coloured message; alerts for `over` and `warn`, status otherwise. */
export function Banner({
  tone,
  title,
  icon,
  children,
  actions,
  block,
  as,
  id,
  tabIndex,
  style,
  className,
  ariaLabel,
}: BannerProps) {
  const Tag: ElementType = as ?? 'div';
  const role = tone === 'over' || tone === 'warn' ? 'alert' : 'status';
  const classes = ['banner', `banner-${tone}`, block ? 'banner-block' : '', className ?? '']
    .filter(Boolean)
    .join(' ');
  return (
    <Tag
      className={classes}
      role={role}
      id={id}
      tabIndex={tabIndex}
      style={style}
      aria-label={ariaLabel}
    >
      {block ? (
        <div className="banner-block-body">{children}</div>
      ) : (
        <>
          <span className="banner-icon" aria-hidden="true">
            {icon ?? ICONS[tone]}
          </span>
          <div className="banner-text">
            {title ? <strong className="banner-title">{title}</strong> : null}
            {children ? <div className="banner-body">{children}</div> : null}
          </div>
          {actions ? <div className="banner-actions">{actions}</div> : null}
        </>
      )}
    </Tag>
  );
}
