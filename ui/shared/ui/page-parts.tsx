import type { ReactNode } from 'react';
import { Link } from 'react-router-dom';

export interface StepHeaderProps {
  kicker: ReactNode;
  title: ReactNode;
  lede?: ReactNode;
  kickerTone?: 'faint' | 'ok' | 'warn' | 'over' | 'info';
}

export function StepHeader({ kicker, title, lede, kickerTone = 'faint' }: StepHeaderProps) {
  return (
    <header className="step-header">
      <div className={`step-kicker mono step-kicker-${kickerTone}`}>{kicker}</div>
      <h1>{title}</h1>
      {lede ? <p className="step-lede">{lede}</p> : null}
    </header>
  );
}

export interface BreadcrumbItem {
  label: ReactNode;
  to?: string;
}

export function Breadcrumb({
  items,
  label = 'Breadcrumb',
}: {
  items: readonly BreadcrumbItem[];
  label?: string;
}) {
  return (
    <nav className="breadcrumb" aria-label={label}>
      <ol>
        {items.map((item, i) => {
          const last = i === items.length - 1;
          return (
            <li key={i}>
              {last ? (
                <span aria-current="page">{item.label}</span>
              ) : item.to ? (
                <Link to={item.to}>{item.label}</Link>
              ) : (
                <span>{item.label}</span>
              )}
            </li>
          );
        })}
      </ol>
    </nav>
  );
}

export interface EmptyStateProps {
  icon?: ReactNode;
  title: ReactNode;
  body?: ReactNode;
  action?: ReactNode;
}

export function EmptyState({ icon, title, body, action }: EmptyStateProps) {
  return (
    <div className="empty-state">
      {icon ? (
        <div className="empty-state-icon" aria-hidden="true">
          {icon}
        </div>
      ) : null}
      <p className="empty-state-title">{title}</p>
      {body ? <p className="empty-state-body">{body}</p> : null}
      {action ? <div className="empty-state-action">{action}</div> : null}
    </div>
  );
}

export function ScrollRegion({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="table-scroll" role="region" aria-label={label} tabIndex={0}>
      {children}
    </div>
  );
}

/** A card with a level-1 heading: the not-found page and other fixed notices. */
export function NoticeCard({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <section className="card card-pad notice-card" aria-labelledby="notice-card-title">
      <h1 id="notice-card-title">{title}</h1>
      {children}
    </section>
  );
}

export function NotFoundPage() {
  return (
    <NoticeCard title="Not found">
      <p>No such page.</p>
    </NoticeCard>
  );
}
