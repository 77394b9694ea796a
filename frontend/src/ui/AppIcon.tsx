import icon from '../../icon.svg';

export function AppIcon({ size }: { size: number }) {
  return <img src={icon} alt="" width={size} height={size} draggable={false} />;
}
